// OrvaneApp: the application object. Its InitInstance runs the main dialog
// once and gives FALSE, so the application ends when the dialog closes.
#pragma once

#include "platform/Platform.h"

class OrvaneApp : public CWinApp {
public:
    OrvaneApp();

    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

extern OrvaneApp theApp;
