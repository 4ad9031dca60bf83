// CWinApp: names taken from the executable, the entry sequence, message boxes.
// What comes from the system it runs on is each platform's (AppHost).
#include "platform/framework/WinApp.h"

#include "platform/Platform.h"
#include "platform/framework/AppHost.h"

using orvane::framework::ExecutablePath;
using orvane::framework::kPathSeparators;
using orvane::framework::ModuleHandle;

namespace {
// Tracks the current application object and drives it from entry to exit. Constructing a CWinApp
// registers it, so the object must exist before AfxWinMain runs, which calls the virtual setup
// steps and then the message loop. Message boxes go through the object when there is one and
// otherwise straight to the platform.
CWinApp* currentApp = nullptr;

// With '/' as a separator, /opt/tool.bin gives tool. Without a separator, npos + 1 wraps to 0 and
// the whole path is taken. A dot in first place is kept, so .tool stays .tool.
std::string BaseName(const std::string& path) {
    std::string name = path.substr(path.find_last_of(kPathSeparators) + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}
}  // namespace

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::ExitInstance() { return 0; }

int CWinThread::Run() {
    orvane::framework::RunMessageLoop();
    return ExitInstance();
}

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    currentApp = this;
    m_hInstance = ModuleHandle();
    const std::string executable = ExecutablePath();
    m_appName = lpszAppName != nullptr ? lpszAppName : BaseName(executable);
    // Points into m_appName, so it holds only while that string is unchanged.
    m_pszAppName = m_appName.c_str();
}

CWinApp::~CWinApp() {
    // A later application object may have taken over, and its registration must stay.
    if (currentApp == this) currentApp = nullptr;
}

BOOL CWinApp::InitApplication() { return TRUE; }

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) {
    if ((nType & MB_ICONMASK) == 0) nType |= MB_ICONEXCLAMATION;
    HWND owner = m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : nullptr;
    return ::MessageBox(owner, lpszPrompt, m_pszAppName, nType);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const { return ::LoadIcon(m_hInstance, MAKEINTRESOURCE(nIDResource)); }

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() { return currentApp; }

LPCTSTR AfxGetAppName() {
    if (currentApp != nullptr) return currentApp->m_pszAppName;
    // Static, so the pointer returned stays valid after the call.
    static const std::string name = BaseName(ExecutablePath());
    return name.c_str();
}

HINSTANCE AfxGetResourceHandle() { return ModuleHandle(); }

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
    if (currentApp != nullptr) return currentApp->DoMessageBox(lpszText, nType, nIDHelp);
    if ((nType & MB_ICONMASK) == 0) nType |= MB_ICONEXCLAMATION;
    return ::MessageBox(nullptr, lpszText, AfxGetAppName(), nType);
}

int AfxWinMain() {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return -1;
    // A setup step that gives FALSE skips Run but still calls ExitInstance, whose result is
    // returned.
    if (!app->InitApplication()) return app->ExitInstance();
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
}
