// OrvaneApp: start-up, the modal run of the main dialog, and clean-up.
#include "app/OrvaneApp.h"

#include "app/OrvaneDlg.h"

BEGIN_MESSAGE_MAP(OrvaneApp, CWinApp)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

OrvaneApp::OrvaneApp() : CWinApp(nullptr) {}

OrvaneApp theApp;

BOOL OrvaneApp::InitInstance() {
    INITCOMMONCONTROLSEX controls;
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    CWinApp::InitInstance();

    CShellManager* shellManager = new CShellManager;

    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerWindows));

    SetRegistryKey("Local AppWizard-Generated Applications");

    {
        OrvaneDlg dlg;
        m_pMainWnd = &dlg;
        dlg.DoModal();

        if (shellManager != nullptr) delete shellManager;
        ControlBarCleanUp();
    }

    // The dialog has closed: end the application instead of starting the
    // message loop.
    return FALSE;
}
