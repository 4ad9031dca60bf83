// TakeUtf8CommandLine over CommandLineToArgvW, which splits the wide command
// line as the C run-time splits the narrow one.
#include "cli/win32/CommandLineText.h"

#include "base/win32/WideText.h"

#include <windows.h>
#include <shellapi.h>

#include <new>
#include <string>
#include <vector>

namespace orvane {

void TakeUtf8CommandLine(int& argc, char**& argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return;
    try {
        static std::vector<std::string> texts;
        static std::vector<char*> pointers;
        texts.clear();
        for (int i = 0; i < count; ++i) texts.push_back(Utf8Text(wide[i]));
        pointers.clear();
        for (std::string& text : texts) pointers.push_back(text.data());
        pointers.push_back(nullptr);
        argc = count;
        argv = pointers.data();
    } catch (const std::bad_alloc&) {
        // The narrow command line stays: it names every file in the code page.
    }
    LocalFree(wide);
}

}  // namespace orvane
