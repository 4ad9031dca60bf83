// The resource-script reader, for what the application's script holds on
// Linux: the numbers its quoted headers #define, icons, and dialog templates
// with their controls. Any other resource (the manifest, the version record,
// the layout data) is stepped over: the Windows build compiles those, and the
// layer needs none of them.
#include "platform/resources/ResourceScript.h"

#include "platform/user/Messages.h"
#include "platform/user/WindowStyles.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace orvane::resources {
namespace {

// Names the platform's own headers give, so a script can use them without
// those headers being read: the styles the layer's windows honour.
const std::map<std::string, long>& PlatformConstants() {
    static const std::map<std::string, long> constants = {
        {"WS_POPUP", WS_POPUP},
        {"WS_CHILD", WS_CHILD},
        {"WS_VISIBLE", WS_VISIBLE},
        {"WS_DISABLED", WS_DISABLED},
        {"WS_CAPTION", WS_CAPTION},
        {"WS_BORDER", WS_BORDER},
        {"WS_SYSMENU", WS_SYSMENU},
        {"WS_THICKFRAME", WS_THICKFRAME},
        {"WS_GROUP", WS_GROUP},
        {"WS_TABSTOP", WS_TABSTOP},
        {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
        {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
        {"WS_EX_APPWINDOW", WS_EX_APPWINDOW},
        {"DS_FIXEDSYS", DS_FIXEDSYS},
        {"DS_SETFONT", DS_SETFONT},
        {"DS_MODALFRAME", DS_MODALFRAME},
        {"BS_PUSHBUTTON", BS_PUSHBUTTON},
        {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
        {"ES_LEFT", ES_LEFT},
        {"ES_CENTER", ES_CENTER},
        {"ES_RIGHT", ES_RIGHT},
        {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
        {"ES_READONLY", ES_READONLY},
        {"SS_LEFT", SS_LEFT},
        {"SS_CENTER", SS_CENTER},
        {"SS_RIGHT", SS_RIGHT},
        {"SS_BLACKFRAME", SS_BLACKFRAME},
        {"IDOK", IDOK},
        {"IDCANCEL", IDCANCEL},
    };
    return constants;
}

// Keywords such as BEGIN and DIALOGEX arrive as Word too; the parser tells them apart by their
// exact text, capitals included.
enum class TokenKind { Word, String, Punct, End };

// A word is a name or a number; punctuation is ',' or '|'.
struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    int line = 0;
};

// Thrown from any depth of Parser and turned into the *error text by ParseResourceScript, so it
// does not leave this reader.
struct ParseError {
    int line;
    std::string what;
};

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Works in two passes: Tokenize turns the whole text into m_tokens and gathers the #define'd
// numbers, then Statement walks the tokens, looking one ahead with Peek. As directives are handled
// in the first pass, a number defined low in the script also serves the lines above it, and of two
// definitions of a name the later holds everywhere. A Parser reads one script: the result is moved
// out at the end.
class Parser {
public:
    explicit Parser(const IncludeReader& readInclude) : m_readInclude(readInclude) {}

    ResourceScript Parse(const std::string& text) {
        // Must come before any Peek, which needs at least the End token to be there.
        Tokenize(text);
        while (Peek().kind != TokenKind::End) Statement();
        return std::move(m_script);
    }

private:
    // Splits the script into tokens, leaving out // comments; lines starting
    // with '#' are preprocessor lines (Directive).
    void Tokenize(const std::string& text) {
        std::istringstream lines(text);
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            // Skips the three bytes of a UTF-8 byte order mark along with the blanks; otherwise a
            // '#' behind the mark on the first line would not be seen as a directive. A blank line
            // gives npos and so no tokens.
            std::size_t i = line.find_first_not_of(" \t\r\xEF\xBB\xBF");
            if (i != std::string::npos && line[i] == '#') {
                Directive(line.substr(i + 1), number);
                continue;
            }
            while (i != std::string::npos && i < line.size()) {
                const char c = line[i];
                if (std::isspace(static_cast<unsigned char>(c))) {
                    ++i;
                } else if (line.compare(i, 2, "//") == 0) {
                    break;
                } else if (c == '"') {
                    const std::size_t close = line.find('"', i + 1);
                    // A text has to close on the line it opens on, since the script is split line
                    // by line.
                    if (close == std::string::npos) throw ParseError{number, "text without closing quote"};
                    m_tokens.push_back({TokenKind::String, line.substr(i + 1, close - i - 1), number});
                    i = close + 1;
                } else if (IsWordChar(c)) {
                    const std::size_t start = i;
                    while (i < line.size() && IsWordChar(line[i])) ++i;
                    m_tokens.push_back({TokenKind::Word, line.substr(start, i - start), number});
                } else {
                    // Any other character becomes a token of its own without complaint. Inside a
                    // skipped resource it is stepped over; elsewhere the parser refuses it where
                    // it expects something else.
                    m_tokens.push_back({TokenKind::Punct, std::string(1, c), number});
                    ++i;
                }
            }
            m_lastLine = number + 1;
        }
        m_tokens.push_back({TokenKind::End, "", m_lastLine});
    }

    // #include "file" reads the numbers the file #defines; #include <file>
    // names the platform's headers (PlatformConstants). Other lines (#pragma,
    // #ifndef and the like) change nothing here.
    void Directive(const std::string& text, int line) {
        std::istringstream in(text);
        std::string word;
        in >> word;
        if (word == "include") {
            std::string rest;
            std::getline(in, rest);
            const std::size_t open = rest.find('"');
            if (open == std::string::npos) return;
            const std::size_t close = rest.find('"', open + 1);
            // Without a closing quote the count wraps to a huge number and substr stops at the end
            // of the line, so the message below still has a name to show.
            const std::string name = rest.substr(open + 1, close - open - 1);
            // A caller may pass an empty reader; calling it would throw, so it is treated as
            // finding no file, and a quoted #include then ends the reading.
            const std::optional<std::string> included = m_readInclude ? m_readInclude(name) : std::nullopt;
            if (close == std::string::npos || !included) throw ParseError{line, "cannot read " + name};
            std::istringstream header(*included);
            std::string headerLine;
            while (std::getline(header, headerLine)) {
                const std::size_t hash = headerLine.find_first_not_of(" \t");
                // Only #define lines of a header count: its own #include lines are not followed,
                // and definitions inside #if blocks are taken whatever the condition.
                if (hash != std::string::npos && headerLine[hash] == '#') Define(headerLine.substr(hash + 1));
            }
        } else if (word == "define") {
            Define(text);
        }
    }

    // "define NAME number", the number perhaps in parentheses; a definition of
    // anything else is not a number the script can use.
    void Define(const std::string& text) {
        std::istringstream in(text);
        std::string word, name, value;
        in >> word >> name >> value;
        if (word != "define") return;
        // "(101)" becomes "101".
        if (value.size() > 2 && value.front() == '(' && value.back() == ')') value = value.substr(1, value.size() - 2);
        char* end = nullptr;
        // Base 0 follows the C prefixes: 0x10 gives 16, 010 gives 8.
        const long number = std::strtol(value.c_str(), &end, 0);
        // The check for empty is needed because strtol on "" also stops at the terminating zero,
        // and an include guard such as "#define RESOURCE_H" would be stored as 0.
        if (!value.empty() && *end == '\0') m_defines[name] = number;
    }

    const Token& Peek() const { return m_tokens[m_next]; }
    Token Take() {
        Token token = Peek();
        // End is never stepped past, so m_next stays a valid index and Peek can be called again
        // after the script has run out.
        if (token.kind != TokenKind::End) ++m_next;
        return token;
    }
    bool IsWord(const char* w) const { return Peek().kind == TokenKind::Word && Peek().text == w; }
    // Takes the token only when it matches; otherwise the position is unchanged and the caller can
    // try something else.
    bool Optional(const char* p) {
        if (Peek().kind != TokenKind::Punct || Peek().text != p) return false;
        Take();
        return true;
    }
    void Expect(const char* p) {
        if (!Optional(p)) throw ParseError{Peek().line, std::string("expected ") + p};
    }
    std::string String() {
        if (Peek().kind != TokenKind::String) throw ParseError{Peek().line, "expected a text in quotes"};
        return Take().text;
    }

    // A number, or a name the headers or the platform give a number.
    long Value() {
        const Token token = Take();
        if (token.kind != TokenKind::Word) throw ParseError{token.line, "expected a number"};
        if (std::isdigit(static_cast<unsigned char>(token.text[0])))
            return static_cast<long>(std::strtoul(token.text.c_str(), nullptr, 0));
        // Header numbers come before the platform's names, so a script's own definition takes
        // precedence.
        const auto defined = m_defines.find(token.text);
        if (defined != m_defines.end()) return defined->second;
        const auto constant = PlatformConstants().find(token.text);
        if (constant != PlatformConstants().end()) return constant->second;
        throw ParseError{token.line, "unknown name " + token.text};
    }
    // value ('|' value)*
    long Flags() {
        long value = Value();
        while (Optional("|")) value |= Value();
        return value;
    }
    int Int() { return static_cast<int>(Value()); }

    void Begin() {
        if (!IsWord("BEGIN")) throw ParseError{Peek().line, "expected BEGIN"};
        Take();
    }
    // Steps over a resource the layer does not use: its header up to BEGIN,
    // and the block with the blocks inside it.
    void SkipResource() {
        while (!IsWord("BEGIN")) {
            if (Take().kind == TokenKind::End) throw ParseError{m_lastLine, "expected BEGIN"};
        }
        // The loop above stopped at BEGIN without taking it, so the first round raises the depth
        // to 1. BEGIN, BEGIN, END, END gives 1, 2, 1, 0 and ends after the outer END. The same
        // words inside quotes are String tokens and do not count.
        int depth = 0;
        do {
            const Token token = Take();
            if (token.kind == TokenKind::End) throw ParseError{token.line, "BEGIN without END"};
            if (token.kind == TokenKind::Word && token.text == "BEGIN") ++depth;
            if (token.kind == TokenKind::Word && token.text == "END") --depth;
        } while (depth > 0);
    }

    void Statement() {
        if (IsWord("LANGUAGE")) {
            // The two language values are taken unread, because Value would refuse names such as
            // LANG_ENGLISH that neither a header nor the table gives.
            Take();
            Take();
            Expect(",");
            Take();
            return;
        }
        // Each resource starts with its name and then its type; the type decides how the rest is
        // read. The type may be a number, as in a manifest's 1 24 "file".
        const Token name = Take();
        const Token type = Take();
        if (name.kind != TokenKind::Word || type.kind != TokenKind::Word)
            throw ParseError{name.line, "expected a resource"};
        if (type.text == "DIALOGEX") {
            Dialog(name);
        } else if (type.text == "ICON") {
            m_script.icons[NameOf(name)] = String();
        } else if (Peek().kind == TokenKind::String) {
            Take();  // a file of a kind the layer does not use
        } else {
            SkipResource();
        }
    }

    void Dialog(const Token& nameToken) {
        DialogTemplate dialog;
        dialog.name = nameToken.text;
        Rectangle(dialog);
        // Without a STYLE statement a dialog is a popup with border and system menu.
        dialog.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        while (!IsWord("BEGIN")) {
            const Token option = Take();
            if (option.kind != TokenKind::Word) throw ParseError{option.line, "expected a dialog option"};
            if (option.text == "STYLE") {
                // Replaces the default style whole, while FONT below adds its bit to what is
                // there.
                dialog.style = static_cast<DWORD>(Flags());
            } else if (option.text == "EXSTYLE") {
                dialog.exStyle = static_cast<DWORD>(Flags());
            } else if (option.text == "CAPTION") {
                dialog.caption = String();
            } else if (option.text == "FONT") {
                dialog.pointSize = Int();
                Expect(",");
                dialog.faceName = String();
                Expect(",");
                dialog.weight = Int();
                Expect(",");
                dialog.italic = Int() != 0;
                Expect(",");
                dialog.charset = Int();
                dialog.style |= DS_SETFONT;
            } else {
                throw ParseError{option.line, "unknown dialog option " + option.text};
            }
        }
        // The loop that follows ends on a broken-off script too: Control refuses the End token by
        // throwing.
        Begin();
        while (!IsWord("END")) dialog.controls.push_back(Control());
        Take();
        // A second dialog with the same name replaces the first.
        m_script.dialogs[NameOf(nameToken)] = std::move(dialog);
    }

    // The name's number when it is one or a header #defines it, else its text.
    ResourceName NameOf(const Token& token) {
        ResourceName name;
        if (std::isdigit(static_cast<unsigned char>(token.text[0])))
            name.number = static_cast<int>(std::strtoul(token.text.c_str(), nullptr, 0));
        else if (m_defines.count(token.text) != 0)
            name.number = static_cast<int>(m_defines.at(token.text));
        else
            name.text = token.text;
        return name;
    }

    // What a control keyword stands for: window class, styles added to the common ones, and
    // whether a quoted text comes before the id.
    struct Kind {
        const char* className;
        DWORD style;
        bool hasText;
    };

    DialogControl Control() {
        static const std::map<std::string, Kind> kinds = {
            {"LTEXT", {"Static", SS_LEFT | WS_GROUP, true}},
            {"PUSHBUTTON", {"Button", BS_PUSHBUTTON | WS_TABSTOP, true}},
            {"DEFPUSHBUTTON", {"Button", BS_DEFPUSHBUTTON | WS_TABSTOP, true}},
            {"EDITTEXT", {"Edit", ES_LEFT | WS_BORDER | WS_TABSTOP, false}},
        };
        const Token statement = Take();
        if (statement.kind != TokenKind::Word) throw ParseError{statement.line, "expected a control"};
        DialogControl control;
        control.style = WS_CHILD | WS_VISIBLE;
        if (statement.text == "CONTROL") {
            // CONTROL has its own order: text, id, class, style, then the rectangle, with the
            // style required.
            control.text = String();
            Expect(",");
            ControlId(control);
            Expect(",");
            control.className = String();
            Expect(",");
            control.style |= static_cast<DWORD>(Flags());
            Expect(",");
            Rectangle(control);
            return control;
        }
        const auto kind = kinds.find(statement.text);
        if (kind == kinds.end()) throw ParseError{statement.line, "unknown control " + statement.text};
        control.className = kind->second.className;
        control.style |= kind->second.style;
        if (kind->second.hasText) {
            control.text = String();
            Expect(",");
        }
        ControlId(control);
        Expect(",");
        Rectangle(control);
        // The trailing style is optional and only adds bits; it cannot take away those the keyword
        // or WS_CHILD | WS_VISIBLE brought.
        if (Optional(",")) control.style |= static_cast<DWORD>(Flags());
        return control;
    }

    void ControlId(DialogControl& control) {
        // Copied before Int takes the token, as the name is lost once it is a number.
        control.idName = Peek().text;
        control.id = Int();
    }
    // x, y, cx, cy of a dialog or a control, in dialog units.
    template <typename Placed>
    void Rectangle(Placed& placed) {
        placed.x = Int();
        Expect(",");
        placed.y = Int();
        Expect(",");
        placed.cx = Int();
        Expect(",");
        placed.cy = Int();
    }

    // A reference, so the caller's reader must outlive the Parser; ParseResourceScript uses a
    // temporary that ends within its return statement.
    const IncludeReader& m_readInclude;
    std::vector<Token> m_tokens;
    std::size_t m_next = 0;
    int m_lastLine = 1;
    std::map<std::string, long> m_defines;
    ResourceScript m_script;
};

}  // namespace

// An empty script gives an empty result, not a failure. *error is written only on failure, and
// error may be null.
std::optional<ResourceScript> ParseResourceScript(const std::string& text, const IncludeReader& readInclude,
                                                  std::string* error) {
    try {
        return Parser(readInclude).Parse(text);
    } catch (const ParseError& e) {
        if (error != nullptr) *error = "line " + std::to_string(e.line) + ": " + e.what;
        return std::nullopt;
    }
}

}  // namespace orvane::resources
