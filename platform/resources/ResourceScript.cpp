// The resource-script reader: a preprocessor for #include and #define, a
// tokenizer, and one reader per statement the application's script uses.
#include "platform/resources/ResourceScript.h"

#include "platform/user/WindowStyles.h"

#include <cctype>
#include <cstdlib>
#include <set>
#include <sstream>

namespace orvane::resources {
namespace {

// Names the platform's own headers give, so a script can use them without
// those headers being read.
const std::map<std::string, long>& PlatformConstants() {
    static const std::map<std::string, long> constants = {
        {"WS_OVERLAPPED", WS_OVERLAPPED}, {"WS_POPUP", WS_POPUP},
        {"WS_CHILD", WS_CHILD}, {"WS_MINIMIZE", WS_MINIMIZE},
        {"WS_VISIBLE", WS_VISIBLE}, {"WS_DISABLED", WS_DISABLED},
        {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS}, {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
        {"WS_MAXIMIZE", WS_MAXIMIZE}, {"WS_CAPTION", WS_CAPTION},
        {"WS_BORDER", WS_BORDER}, {"WS_DLGFRAME", WS_DLGFRAME},
        {"WS_VSCROLL", WS_VSCROLL}, {"WS_HSCROLL", WS_HSCROLL},
        {"WS_SYSMENU", WS_SYSMENU}, {"WS_THICKFRAME", WS_THICKFRAME},
        {"WS_GROUP", WS_GROUP}, {"WS_TABSTOP", WS_TABSTOP},
        {"WS_MINIMIZEBOX", WS_MINIMIZEBOX}, {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
        {"WS_EX_DLGMODALFRAME", WS_EX_DLGMODALFRAME}, {"WS_EX_TOPMOST", WS_EX_TOPMOST},
        {"WS_EX_TOOLWINDOW", WS_EX_TOOLWINDOW}, {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE},
        {"WS_EX_APPWINDOW", WS_EX_APPWINDOW},
        {"DS_ABSALIGN", DS_ABSALIGN}, {"DS_SYSMODAL", DS_SYSMODAL},
        {"DS_FIXEDSYS", DS_FIXEDSYS}, {"DS_SETFONT", DS_SETFONT},
        {"DS_MODALFRAME", DS_MODALFRAME}, {"DS_SETFOREGROUND", DS_SETFOREGROUND},
        {"DS_CENTER", DS_CENTER}, {"DS_SHELLFONT", DS_SHELLFONT},
        {"BS_PUSHBUTTON", BS_PUSHBUTTON}, {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
        {"ES_LEFT", ES_LEFT}, {"ES_CENTER", ES_CENTER}, {"ES_RIGHT", ES_RIGHT},
        {"ES_AUTOHSCROLL", ES_AUTOHSCROLL}, {"ES_READONLY", ES_READONLY},
        {"SS_LEFT", SS_LEFT}, {"SS_CENTER", SS_CENTER}, {"SS_RIGHT", SS_RIGHT},
        {"SS_BLACKFRAME", SS_BLACKFRAME},
        {"IDOK", 1}, {"IDCANCEL", 2}, {"IDC_STATIC", -1},
        {"LANG_NEUTRAL", 0x00}, {"LANG_ENGLISH", 0x09},
        {"SUBLANG_NEUTRAL", 0x00}, {"SUBLANG_DEFAULT", 0x01}, {"SUBLANG_ENGLISH_US", 0x01},
        {"VS_VERSION_INFO", 1}, {"VS_FFI_FILEFLAGSMASK", 0x3F}, {"VS_FF_DEBUG", 0x01},
        {"VOS_NT_WINDOWS32", 0x40004}, {"VOS__WINDOWS32", 0x4}, {"VOS_NT", 0x40000},
        {"VFT_APP", 1}, {"VFT2_UNKNOWN", 0},
        {"RT_MANIFEST", 24}, {"CREATEPROCESS_MANIFEST_RESOURCE_ID", 1},
    };
    return constants;
}

enum class TokenKind { Name, Number, String, Punct, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;  // the name, the string's contents, or the punctuation
    long number = 0;
    int line = 0;
};

class ParseError {
public:
    ParseError(int line, std::string what) : m_line(line), m_what(std::move(what)) {}
    std::string Describe() const { return "line " + std::to_string(m_line) + ": " + m_what; }
    const std::string& What() const { return m_what; }

private:
    int m_line;
    std::string m_what;
};

// Splits script text into tokens, leaving out comments; preprocessor lines
// are handed to `directive` instead.
std::vector<Token> Tokenize(const std::string& text, const std::function<void(const std::string&, int)>& directive) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    int line = 1;
    bool lineStart = true;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)) || c == '\xEF' || c == '\xBB' || c == '\xBF') {
            ++i;
            continue;
        }
        if (c == '#' && lineStart) {
            std::string directiveText;
            while (i < text.size() && text[i] != '\n') {
                if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
                    i += 2;
                    ++line;
                    continue;
                }
                directiveText += text[i++];
            }
            directive(directiveText, line);
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            if (end == std::string::npos) throw ParseError(line, "comment without end");
            for (std::size_t k = i; k < end; ++k)
                if (text[k] == '\n') ++line;
            i = end + 2;
            continue;
        }
        Token token;
        token.line = line;
        if (c == '"') {
            token.kind = TokenKind::String;
            ++i;
            for (;;) {
                if (i >= text.size() || text[i] == '\n') throw ParseError(line, "text without closing quote");
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        token.text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (text[i] == '\\' && i + 1 < text.size()) {
                    const char e = text[i + 1];
                    token.text += e == 'n' ? '\n' : e == 't' ? '\t' : e == '0' ? '\0' : e;
                    i += 2;
                    continue;
                }
                token.text += text[i++];
            }
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            token.kind = TokenKind::Number;
            char* end = nullptr;
            token.number = static_cast<long>(std::strtoul(text.c_str() + i, &end, 0));
            i = static_cast<std::size_t>(end - text.c_str());
            while (i < text.size() && (text[i] == 'L' || text[i] == 'l' || text[i] == 'U' || text[i] == 'u')) ++i;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            token.kind = TokenKind::Name;
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
                token.text += text[i++];
        } else {
            token.kind = TokenKind::Punct;
            token.text = std::string(1, c);
            ++i;
        }
        tokens.push_back(std::move(token));
    }
    Token end;
    end.line = line;
    tokens.push_back(end);
    return tokens;
}

class Parser {
public:
    Parser(IncludeReader readInclude) : m_readInclude(std::move(readInclude)) {}

    ResourceScript Parse(const std::string& text) {
        m_tokens = Tokenize(text, [this](const std::string& d, int line) { Directive(d, line); });
        m_next = 0;
        while (Peek().kind != TokenKind::End) Statement();
        for (const auto& [name, value] : m_defines) {
            long number = 0;
            if (TryEvaluateDefine(name, number)) m_script.defines[name] = number;
        }
        return std::move(m_script);
    }

private:
    // #include "file" reads the file's #defines; #include <file> names the
    // platform's headers, whose names PlatformConstants gives.
    void Directive(const std::string& text, int line) {
        std::istringstream in(text.substr(1));
        std::string word;
        in >> word;
        if (word == "include") {
            std::string rest;
            std::getline(in, rest);
            const std::size_t open = rest.find('"');
            if (open == std::string::npos) return;
            const std::size_t close = rest.find('"', open + 1);
            if (close == std::string::npos) throw ParseError(line, "#include without closing quote");
            const std::string name = rest.substr(open + 1, close - open - 1);
            if (!m_included.insert(name).second) return;
            const std::optional<std::string> included = m_readInclude ? m_readInclude(name) : std::nullopt;
            if (!included) throw ParseError(line, "cannot read " + name);
            Tokenize(*included, [this](const std::string& d, int l) { Directive(d, l); });
        } else if (word == "define") {
            std::string name;
            in >> name;
            std::string value;
            std::getline(in, value);
            const std::size_t comment = value.find("//");
            if (comment != std::string::npos) value.erase(comment);
            if (!name.empty() && name.find('(') == std::string::npos) m_defines[name] = value;
        }
        // #pragma, #if and the like change nothing the reader needs.
    }

    bool TryEvaluateDefine(const std::string& name, long& value) {
        try {
            value = ValueOfName(name, 0);
            return true;
        } catch (const ParseError&) {
            return false;
        }
    }

    long ValueOfName(const std::string& name, int line) {
        const auto known = m_values.find(name);
        if (known != m_values.end()) return known->second;
        const auto defined = m_defines.find(name);
        if (defined != m_defines.end()) {
            if (!m_evaluating.insert(name).second) throw ParseError(line, name + " defined through itself");
            std::vector<Token> tokens = Tokenize(defined->second, [](const std::string&, int) {});
            std::swap(tokens, m_tokens);
            const std::size_t next = m_next;
            m_next = 0;
            long value = 0;
            try {
                value = Expression(nullptr);
            } catch (const ParseError& e) {
                std::swap(tokens, m_tokens);
                m_next = next;
                m_evaluating.erase(name);
                // Said where the name is used: a #define's text has no line of its own here.
                throw ParseError(line, e.What());
            }
            std::swap(tokens, m_tokens);
            m_next = next;
            m_evaluating.erase(name);
            m_values[name] = value;
            return value;
        }
        const auto constant = PlatformConstants().find(name);
        if (constant != PlatformConstants().end()) return constant->second;
        throw ParseError(line, "unknown name " + name);
    }

    const Token& Peek(std::size_t ahead = 0) const {
        const std::size_t at = m_next + ahead < m_tokens.size() ? m_next + ahead : m_tokens.size() - 1;
        return m_tokens[at];
    }
    Token Take() {
        Token token = Peek();
        if (m_next < m_tokens.size() - 1) ++m_next;
        return token;
    }
    bool IsPunct(const char* p) const { return Peek().kind == TokenKind::Punct && Peek().text == p; }
    bool IsWord(const char* w) const { return Peek().kind == TokenKind::Name && Peek().text == w; }
    void Expect(const char* p) {
        if (!IsPunct(p)) throw ParseError(Peek().line, std::string("expected ") + p);
        Take();
    }
    bool Optional(const char* p) {
        if (!IsPunct(p)) return false;
        Take();
        return true;
    }
    std::string String() {
        if (Peek().kind != TokenKind::String) throw ParseError(Peek().line, "expected a text in quotes");
        return Take().text;
    }

    // term ('|' term | '+' term)*, where a term may be NOT x (whose bits go to
    // *cleared when the caller asks for them).
    long Expression(long* cleared) {
        long value = Term(cleared);
        for (;;) {
            if (Optional("|")) {
                value |= Term(cleared);
            } else if (Optional("+")) {
                value += Term(cleared);
            } else {
                return value;
            }
        }
    }
    long Term(long* cleared) {
        if (IsWord("NOT")) {
            const int line = Take().line;
            if (cleared == nullptr) throw ParseError(line, "NOT is only for styles");
            *cleared |= Unary();
            return 0;
        }
        return Unary();
    }
    long Unary() {
        if (Optional("-")) return -Unary();
        if (Optional("~")) return ~Unary();
        if (Optional("(")) {
            const long value = Expression(nullptr);
            Expect(")");
            return value;
        }
        const Token token = Take();
        if (token.kind == TokenKind::Number) return token.number;
        if (token.kind == TokenKind::Name) return ValueOfName(token.text, token.line);
        throw ParseError(token.line, "expected a number");
    }
    int Int() { return static_cast<int>(Expression(nullptr)); }

    // A resource's name: a number, a #define'd name, or a plain name.
    ResourceName Name(std::string* spelled) {
        const Token token = Take();
        ResourceName name;
        if (token.kind == TokenKind::Number) {
            name.number = static_cast<int>(token.number);
        } else if (token.kind == TokenKind::Name) {
            long value = 0;
            if (m_defines.count(token.text) != 0 || PlatformConstants().count(token.text) != 0) {
                value = ValueOfName(token.text, token.line);
                name.number = static_cast<int>(value);
            } else {
                name.text = token.text;
            }
        } else if (token.kind == TokenKind::String) {
            name.text = token.text;
        } else {
            throw ParseError(token.line, "expected a resource name");
        }
        if (spelled != nullptr) spelled->assign(token.kind == TokenKind::Number ? std::to_string(token.number) : token.text);
        return name;
    }

    void SkipBlock() {
        if (!IsWord("BEGIN") && !IsPunct("{")) throw ParseError(Peek().line, "expected BEGIN");
        int depth = 0;
        do {
            const Token token = Take();
            if (token.kind == TokenKind::End) throw ParseError(token.line, "BEGIN without END");
            if ((token.kind == TokenKind::Name && token.text == "BEGIN") || (token.kind == TokenKind::Punct && token.text == "{"))
                ++depth;
            if ((token.kind == TokenKind::Name && token.text == "END") || (token.kind == TokenKind::Punct && token.text == "}"))
                --depth;
        } while (depth > 0);
    }
    void Begin() {
        if (IsWord("BEGIN") || IsPunct("{")) {
            Take();
            return;
        }
        throw ParseError(Peek().line, "expected BEGIN");
    }
    bool AtEnd() const { return IsWord("END") || IsPunct("}"); }

    void SkipMemoryFlags() {
        static const std::set<std::string> flags = {"DISCARDABLE", "MOVEABLE", "FIXED", "PURE", "IMPURE", "PRELOAD", "LOADONCALL"};
        while (Peek().kind == TokenKind::Name && flags.count(Peek().text) != 0) Take();
    }

    void Statement() {
        if (IsWord("LANGUAGE")) {
            Take();
            Int();
            Expect(",");
            Int();
            return;
        }
        if (IsWord("STRINGTABLE")) {
            Take();
            SkipMemoryFlags();
            SkipBlock();
            return;
        }
        std::string spelled;
        const ResourceName name = Name(&spelled);
        const Token type = Take();
        SkipMemoryFlags();
        if (type.kind == TokenKind::Name && (type.text == "DIALOGEX" || type.text == "DIALOG")) {
            Dialog(name, spelled, type.text == "DIALOGEX");
        } else if (type.kind == TokenKind::Name && type.text == "ICON") {
            m_script.icons[name] = String();
        } else if (type.kind == TokenKind::Name && type.text == "VERSIONINFO") {
            Version();
        } else if ((type.kind == TokenKind::Number && type.number == 24) ||
                   (type.kind == TokenKind::Name && type.text == "RT_MANIFEST")) {
            m_script.manifests[name] = String();
        } else if (Peek().kind == TokenKind::String) {
            Take();  // a file of a kind the layer does not use
        } else {
            SkipBlock();  // AFX_DIALOG_LAYOUT and other data blocks
        }
    }

    void Dialog(const ResourceName& name, const std::string& spelled, bool extended) {
        DialogTemplate dialog;
        dialog.name = spelled;
        Rectangle(dialog);
        if (extended && Optional(",")) dialog.helpId = static_cast<DWORD>(Expression(nullptr));
        // Without a STYLE statement a dialog is a popup with border and system menu.
        dialog.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        bool styled = false;
        while (!IsWord("BEGIN") && !IsPunct("{")) {
            const Token option = Take();
            if (option.kind != TokenKind::Name) throw ParseError(option.line, "expected a dialog option");
            if (option.text == "STYLE") {
                dialog.style = static_cast<DWORD>(Expression(nullptr));
                styled = true;
            } else if (option.text == "EXSTYLE") {
                dialog.exStyle = static_cast<DWORD>(Expression(nullptr));
            } else if (option.text == "CAPTION") {
                dialog.caption = String();
                if (!styled) dialog.style |= WS_CAPTION;
            } else if (option.text == "FONT") {
                dialog.pointSize = Int();
                Expect(",");
                dialog.faceName = String();
                if (extended && Optional(",")) {
                    dialog.weight = Int();
                    Expect(",");
                    dialog.italic = Int() != 0;
                    Expect(",");
                    dialog.charset = Int();
                }
                dialog.style |= DS_SETFONT;
            } else if (option.text == "LANGUAGE") {
                Int();
                Expect(",");
                Int();
            } else if (option.text == "MENU" || option.text == "CLASS") {
                Take();
            } else {
                throw ParseError(option.line, "unknown dialog option " + option.text);
            }
        }
        Begin();
        while (!AtEnd()) dialog.controls.push_back(Control());
        Take();
        m_script.dialogs[name] = std::move(dialog);
    }

    struct Kind {
        const char* className;
        DWORD style;
        bool hasText;
    };

    DialogControl Control() {
        static const std::map<std::string, Kind> kinds = {
            {"LTEXT", {"Static", SS_LEFT | WS_GROUP, true}},
            {"RTEXT", {"Static", SS_RIGHT | WS_GROUP, true}},
            {"CTEXT", {"Static", SS_CENTER | WS_GROUP, true}},
            {"PUSHBUTTON", {"Button", BS_PUSHBUTTON | WS_TABSTOP, true}},
            {"DEFPUSHBUTTON", {"Button", BS_DEFPUSHBUTTON | WS_TABSTOP, true}},
            {"EDITTEXT", {"Edit", ES_LEFT | WS_BORDER | WS_TABSTOP, false}},
        };
        const Token statement = Take();
        if (statement.kind != TokenKind::Name) throw ParseError(statement.line, "expected a control");
        DialogControl control;
        const DWORD always = WS_CHILD | WS_VISIBLE;
        if (statement.text == "CONTROL") {
            control.text = ControlText();
            Expect(",");
            ControlId(control);
            Expect(",");
            control.className = String();
            Expect(",");
            long cleared = 0;
            const long style = Expression(&cleared);
            control.style = (always | static_cast<DWORD>(style)) & ~static_cast<DWORD>(cleared);
            Expect(",");
            Rectangle(control);
            ExtraStyles(control, false);
            return control;
        }
        const auto kind = kinds.find(statement.text);
        if (kind == kinds.end()) throw ParseError(statement.line, "unknown control " + statement.text);
        control.className = kind->second.className;
        control.style = always | kind->second.style;
        if (kind->second.hasText) {
            control.text = ControlText();
            Expect(",");
        }
        ControlId(control);
        Expect(",");
        Rectangle(control);
        ExtraStyles(control, true);
        return control;
    }

    std::string ControlText() {
        if (Peek().kind == TokenKind::String) return Take().text;
        return std::to_string(Int());  // an icon or bitmap named by number
    }
    void ControlId(DialogControl& control) {
        const Token& token = Peek();
        control.idName = token.kind == TokenKind::Number ? std::to_string(token.number) : token.text;
        control.id = Int();
    }
    // x, y, cx, cy of a dialog or a control.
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
    // [, style [, extended style [, help id]]] after the rectangle.
    void ExtraStyles(DialogControl& control, bool styleFirst) {
        if (styleFirst && Optional(",")) {
            long cleared = 0;
            const long style = Expression(&cleared);
            control.style = (control.style | static_cast<DWORD>(style)) & ~static_cast<DWORD>(cleared);
        }
        if (Optional(",")) control.exStyle = static_cast<DWORD>(Expression(nullptr));
        if (Optional(",")) control.helpId = static_cast<DWORD>(Expression(nullptr));
    }

    void Version() {
        VersionRecord version;
        while (!IsWord("BEGIN") && !IsPunct("{")) {
            const Token field = Take();
            if (field.kind != TokenKind::Name) throw ParseError(field.line, "expected a version field");
            if (field.text == "FILEVERSION" || field.text == "PRODUCTVERSION") {
                WORD* parts = field.text == "FILEVERSION" ? version.fileVersion : version.productVersion;
                for (int i = 0; i < 4; ++i) {
                    if (i > 0) Expect(",");
                    parts[i] = static_cast<WORD>(Int());
                }
            } else if (field.text == "FILEFLAGSMASK") {
                version.fileFlagsMask = static_cast<DWORD>(Expression(nullptr));
            } else if (field.text == "FILEFLAGS") {
                version.fileFlags = static_cast<DWORD>(Expression(nullptr));
            } else if (field.text == "FILEOS") {
                version.fileOs = static_cast<DWORD>(Expression(nullptr));
            } else if (field.text == "FILETYPE") {
                version.fileType = static_cast<DWORD>(Expression(nullptr));
            } else if (field.text == "FILESUBTYPE") {
                version.fileSubtype = static_cast<DWORD>(Expression(nullptr));
            } else {
                throw ParseError(field.line, "unknown version field " + field.text);
            }
        }
        Begin();
        while (!AtEnd()) {
            if (!IsWord("BLOCK")) throw ParseError(Peek().line, "expected BLOCK");
            Take();
            const std::string kind = String();
            Begin();
            if (kind == "StringFileInfo") {
                while (!AtEnd()) {
                    if (!IsWord("BLOCK")) throw ParseError(Peek().line, "expected BLOCK");
                    Take();
                    auto& strings = version.strings[String()];
                    Begin();
                    while (!AtEnd()) {
                        if (!IsWord("VALUE")) throw ParseError(Peek().line, "expected VALUE");
                        Take();
                        const std::string key = String();
                        Expect(",");
                        strings[key] = String();
                    }
                    Take();
                }
            } else if (kind == "VarFileInfo") {
                while (!AtEnd()) {
                    if (!IsWord("VALUE")) throw ParseError(Peek().line, "expected VALUE");
                    Take();
                    String();
                    while (Optional(",")) version.translation.push_back(static_cast<DWORD>(Int()));
                }
            } else {
                throw ParseError(Peek().line, "unknown version block " + kind);
            }
            Take();
        }
        Take();
        m_script.version = version;
    }

    IncludeReader m_readInclude;
    std::vector<Token> m_tokens;
    std::size_t m_next = 0;
    std::map<std::string, std::string> m_defines;
    std::map<std::string, long> m_values;
    std::set<std::string> m_evaluating;
    std::set<std::string> m_included;
    ResourceScript m_script;
};

}  // namespace

std::optional<ResourceScript> ParseResourceScript(const std::string& text, const IncludeReader& readInclude,
                                                  std::string* error) {
    try {
        return Parser(readInclude).Parse(text);
    } catch (const ParseError& e) {
        if (error != nullptr) *error = e.Describe();
        return std::nullopt;
    }
}

}  // namespace orvane::resources
