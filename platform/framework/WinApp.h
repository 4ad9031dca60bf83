// CWinThread and CWinApp: the application object, its names and resources,
// and AfxMessageBox, whose caption is the application's name.
#pragma once

#include "platform/framework/CmdTarget.h"

#include <string>

class CWnd;

#define ID_HELP 0xE146

class CWinThread : public CCmdTarget {
public:
    // Gives FALSE to end the application without running the message loop.
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // Handles messages until the application quits; gives the exit status.
    virtual int Run();

    CWnd* m_pMainWnd = nullptr;
};

// One object of a class derived from this is the application. Its
// construction makes it the current one; the entry point then runs
// InitApplication, InitInstance and, only when that gives TRUE, Run.
class CWinApp : public CWinThread {
public:
    // With no name, the application is named after its executable's file,
    // without folder and extension.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int ExitInstance() override;
    // Shows a message box captioned with the application's name, with a
    // warning icon unless the type names another.
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    HICON LoadIcon(UINT nIDResource) const;

    // The help command: there is no help viewer here, so it does nothing.
    afx_msg void OnHelp();

    LPCTSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;

protected:
    // Where the settings would go: the program keeps none, so nothing is
    // recorded, read or written.
    void SetRegistryKey(LPCTSTR) {}

    DECLARE_MESSAGE_MAP()

private:
    std::string m_appName;
};

CWinApp* AfxGetApp();
// The application's name, or the executable's when there is no application object.
LPCTSTR AfxGetAppName();
HINSTANCE AfxGetResourceHandle();

// Through the application's DoMessageBox when there is one.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = 0, UINT nIDHelp = 0);

// The framework's entry: sets the application up and runs it as above.
int AfxWinMain();
