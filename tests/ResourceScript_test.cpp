#include "platform/resources/ResourceScript.h"

#include "platform/Platform.h"
#include "platform/resources/ModuleResources.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <string>

using orvane::resources::DialogTemplate;
using orvane::resources::ParseResourceScript;
using orvane::resources::ResourceName;

namespace {

// Throws instead of using ASSERT, because a gtest fatal assertion returns void and this function
// must return a reference. gtest reports the exception as a failure of the test that called it.
const orvane::resources::ResourceScript& Script() {
    const orvane::resources::ResourceScript* script = orvane::resources::ModuleScript();
    if (script == nullptr) throw std::runtime_error("the program carries no resource script");
    return *script;
}

// Builds the key of a resource known by number. The text stays at its default, so the key equals
// the parser's only when that one has no text either.
ResourceName Number(int n) {
    ResourceName name;
    name.number = n;
    return name;
}

TEST(ResourceScript, TheMainDialogIsTheTemplateTheProgramCarries) {
    // The lookup goes by the number packed into a pointer, yet the name expected below is the
    // identifier as the script spells it, so the template has to keep both.
    const DialogTemplate* dialog = orvane::resources::FindDialogTemplate(MAKEINTRESOURCE(IDD_ORVANE_DIALOG));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->name, "IDD_ORVANE_DIALOG");
    EXPECT_EQ(dialog->x, 0);
    EXPECT_EQ(dialog->y, 0);
    EXPECT_EQ(dialog->cx, 362);
    EXPECT_EQ(dialog->cy, 159);
    EXPECT_EQ(dialog->style, 0x90C000C8u);
    EXPECT_EQ(dialog->exStyle, 0x40000u);
    EXPECT_EQ(dialog->caption, "");
    EXPECT_EQ(dialog->faceName, "MS Shell Dlg");
    EXPECT_EQ(dialog->pointSize, 8);
    EXPECT_EQ(dialog->weight, 0);
    EXPECT_FALSE(dialog->italic);
    EXPECT_EQ(dialog->charset, 1);
}

TEST(ResourceScript, TheMainDialogHasItsFifteenControlsInTabOrder) {
    // Controls are matched by position and not by id, since the labels share the id -1 and no
    // lookup by id could tell them apart.
    struct Expected {
        int id;
        const char* className;
        const char* text;
        int x, y, cx, cy;
        DWORD style;
    };
    // WS_CHILD | WS_VISIBLE (0x50000000) with each control's own styles.
    const Expected expected[] = {
        {IDOK, "Button", "OK", 245, 138, 50, 14, 0x50010001},
        {IDCANCEL, "Button", "Cancel", 305, 138, 50, 14, 0x50010000},
        {-1, "Static", "Input File Name:", 26, 10, 55, 8, 0x50020000},
        {1000, "Button", "Button1", 85, 7, 270, 14, 0x50010000},
        {-1, "Static", "Output File Name:", 21, 121, 60, 8, 0x50020000},
        {1001, "Button", "Button1", 85, 118, 270, 14, 0x50010000},
        {-1, "Static", "Input Latitude Top:", 18, 52, 63, 8, 0x50020000},
        {1002, "Edit", "", 86, 50, 120, 14, 0x50810080},
        {-1, "Static", "Input Latitude Bottom:", 7, 71, 74, 8, 0x50020000},
        {1003, "Edit", "", 86, 69, 120, 14, 0x50810080},
        {-1, "Static", "Output Latitude Top:", 13, 94, 68, 8, 0x50020000},
        {1004, "Edit", "", 86, 92, 120, 14, 0x50810080},
        {1005, "Static", "Static", 85, 26, 234, 8, 0x50020000},
        {1006, "Static", "", 215, 24, 140, 92, 0x50000007},
        {3, "Button", "Preview", 150, 138, 50, 14, 0x50010000},
    };
    const DialogTemplate* dialog = orvane::resources::FindDialogTemplate(MAKEINTRESOURCE(IDD_ORVANE_DIALOG));
    ASSERT_NE(dialog, nullptr);
    // Fatal, because the loop indexes the dialog's controls up to the length of the expected table
    // and would run past a shorter list.
    ASSERT_EQ(dialog->controls.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& c = dialog->controls[i];
        const Expected& e = expected[i];
        // Counts from 1, since the addition binds tighter than the stream operator. The position
        // tells apart the labels that share an id.
        SCOPED_TRACE(::testing::Message() << "control " << i + 1 << " (" << c.idName << ")");
        EXPECT_EQ(c.id, e.id);
        EXPECT_EQ(c.className, e.className);
        EXPECT_EQ(c.text, e.text);
        EXPECT_EQ(c.x, e.x);
        EXPECT_EQ(c.y, e.y);
        EXPECT_EQ(c.cx, e.cx);
        EXPECT_EQ(c.cy, e.cy);
        EXPECT_EQ(c.style, e.style);
    }
}

TEST(ResourceScript, NamesTheIcon) { EXPECT_EQ(Script().icons.at(Number(IDR_MAINFRAME)), "Orvane.ico"); }

TEST(ResourceScript, TheManifestAsksForNothingButItsTwoSettings) {
    const auto bytes = orvane::resources::ModuleFile("Orvane.manifest");
    ASSERT_TRUE(bytes.has_value());
    const std::string text(bytes->begin(), bytes->end());
    // The bytes are compared raw, so the UTF-8 byte order mark must still be in front of the text.
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(text.find("manifestVersion=\"1.0\""), std::string::npos);
    EXPECT_NE(text.find("level=\"asInvoker\" uiAccess=\"false\""), std::string::npos);
    EXPECT_NE(text.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>"),
              std::string::npos);
    // Searches the whole text, so the word must not occur even inside a comment of the manifest.
    EXPECT_EQ(text.find("dependency"), std::string::npos);
}

TEST(ResourceScript, ResolvesNamesThroughIncludedHeadersAndJoinsStyles) {
    const std::string script =
        "#include \"ids.h\"\n"
        "#include <windows.h>\n"
        "LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US\n"
        "MY_DIALOG DIALOGEX 1, 2, 30, 40\n"
        "STYLE WS_POPUP | WS_CAPTION\n"
        "CAPTION \"Hi\"\n"
        "BEGIN\n"
        "  PUSHBUTTON \"&Go\",ID_GO,1,2,3,4,WS_DISABLED // a comment\n"
        "  CONTROL \"x\",ID_OTHER,\"Button\",BS_DEFPUSHBUTTON,5,6,7,8\n"
        "END\n"
        "named_dialog DIALOGEX 0,0,1,1\n"
        "BEGIN\n"
        "END\n"
        "named_dialog SOMETHING_ELSE\n"
        "BEGIN\n"
        "  BEGIN 1, \"x\" END\n"
        "END\n"
        "1 24 \"skipped.manifest\"\n";
    const auto parsed = ParseResourceScript(
        script,
        [](const std::string& name) -> std::optional<std::string> {
            // Nothing is given for windows.h, and the parse must succeed all the same with the WS_
            // and BS_ names known. An unreadable include in quotes is an error, as the
            // MissingInclude case below shows.
            if (name != "ids.h") return std::nullopt;
            // Three spellings of a number: plain, hexadecimal and in parentheses. As MY_DIALOG is
            // defined, its dialog is filed under the number 7, while named_dialog has no
            // definition and stays a text key.
            return std::string("#pragma once\n#define MY_DIALOG 7\n#define ID_GO 0x12\n#define ID_OTHER (19)\n");
        },
        nullptr);
    ASSERT_TRUE(parsed.has_value());
    const DialogTemplate& dialog = parsed->dialogs.at(Number(7));
    EXPECT_EQ(dialog.caption, "Hi");
    EXPECT_EQ(dialog.style, static_cast<DWORD>(WS_POPUP | WS_CAPTION));
    ASSERT_EQ(dialog.controls.size(), 2u);
    EXPECT_EQ(dialog.controls[0].id, 0x12);
    EXPECT_EQ(dialog.controls[0].text, "&Go");
    // The script line gives WS_DISABLED alone; child, visible and tab stop come from the
    // PUSHBUTTON keyword. The CONTROL line below gets child and visible but no tab stop.
    EXPECT_EQ(dialog.controls[0].style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED));
    EXPECT_EQ(dialog.controls[1].id, 19);
    EXPECT_EQ(dialog.controls[1].style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON));
    ResourceName named;
    named.text = "named_dialog";
    EXPECT_EQ(parsed->dialogs.count(named), 1u);
    // Number 7 and named_dialog. The second named_dialog block is of another type and is passed
    // over with its nested BEGIN and END, as is the last line.
    EXPECT_EQ(parsed->dialogs.size(), 2u);
}

TEST(ResourceScript, ABrokenScriptSaysWhereItWentWrong) {
    struct Case {
        const char* name;
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"UnknownName", "1 DIALOGEX 0,0,1,1\nSTYLE WS_NOSUCH\nBEGIN\nEND\n", "line 2: unknown name WS_NOSUCH"},
        {"UnknownOption", "1 DIALOGEX 0,0,1,1\nMENU 3\nBEGIN\nEND\n", "line 2: unknown dialog option MENU"},
        {"NoBlockEnd", "1 VERSIONINFO\nBEGIN\nBLOCK \"x\"\nBEGIN\nEND\n", "line 6: BEGIN without END"},
        {"NoEnd", "1 DIALOGEX 0,0,1,1\nBEGIN\nLTEXT \"a\",1,0,0,1,1\n", "line 4: expected a control"},
        {"UnknownControl", "1 DIALOGEX 0,0,1,1\nBEGIN\nSLIDER 1,0,0,1,1\nEND\n", "line 3: unknown control SLIDER"},
        {"OpenText", "1 ICON \"x.ico\n", "line 1: text without closing quote"},
        {"MissingInclude", "#include \"gone.h\"\n", "line 1: cannot read gone.h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto parsed = ParseResourceScript(
            c.script, [](const std::string&) { return std::optional<std::string>(); }, &error);
        EXPECT_FALSE(parsed.has_value());
        EXPECT_EQ(error, c.error);
    }
}

TEST(ResourceScript, ATemplateTheModuleLacksIsNotFound) {
    EXPECT_EQ(orvane::resources::FindDialogTemplate(MAKEINTRESOURCE(999)), nullptr);
    EXPECT_EQ(orvane::resources::FindDialogTemplate("NO_SUCH_DIALOG"), nullptr);
    CDialog missing(999);
    // Constructing the dialog with an unknown number raises no error; the lack of a template shows
    // only here, as the -1 MFC returns when a dialog cannot be created.
    EXPECT_EQ(missing.DoModal(), -1);
}

}  // namespace
