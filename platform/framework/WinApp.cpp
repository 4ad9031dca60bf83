// CWinApp: names taken from the executable, the entry sequence, message boxes.
#include "platform/framework/WinApp.h"

#include "platform/Platform.h"
#include "platform/resources/ModuleResources.h"
#include "platform/user/DialogWindows.h"

#include <QApplication>

#include <climits>
#include <unistd.h>

namespace {
CWinApp* currentApp = nullptr;

// The running executable's full path, as the platform reports the module's file.
std::string ExecutablePath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "Orvane";
    return std::string(path, static_cast<std::size_t>(length));
}

std::string BaseName(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

std::string WithoutExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
}
}  // namespace

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::ExitInstance() { return 0; }

int CWinThread::Run() {
    if (!orvane::user::EnsureGuiSession()) return ExitInstance();
    QApplication::exec();
    return ExitInstance();
}

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    currentApp = this;
    m_hInstance = orvane::resources::ModuleInstance();
    const std::string executable = ExecutablePath();
    m_exeName = BaseName(executable);
    m_appName = lpszAppName != nullptr ? lpszAppName : m_exeName;
    m_helpFilePath = WithoutExtension(executable) + ".HLP";
    m_pszAppName = m_appName.c_str();
    m_pszExeName = m_exeName.c_str();
    m_pszHelpFilePath = m_helpFilePath.c_str();
}

CWinApp::~CWinApp() {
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

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    m_registryKey = lpszRegistryKey != nullptr ? lpszRegistryKey : "";
    m_profileName = m_appName;
    m_pszRegistryKey = m_registryKey.c_str();
    m_pszProfileName = m_profileName.c_str();
}

CWinApp* AfxGetApp() { return currentApp; }

LPCTSTR AfxGetAppName() {
    if (currentApp != nullptr) return currentApp->m_pszAppName;
    static const std::string name = BaseName(ExecutablePath());
    return name.c_str();
}

HINSTANCE AfxGetInstanceHandle() { return orvane::resources::ModuleInstance(); }

HINSTANCE AfxGetResourceHandle() { return orvane::resources::ModuleInstance(); }

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
    if (currentApp != nullptr) return currentApp->DoMessageBox(lpszText, nType, nIDHelp);
    if ((nType & MB_ICONMASK) == 0) nType |= MB_ICONEXCLAMATION;
    return ::MessageBox(nullptr, lpszText, AfxGetAppName(), nType);
}

int AfxWinMain() {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return -1;
    if (!app->InitApplication()) return app->ExitInstance();
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
}
