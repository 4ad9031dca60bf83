// The shell manager and the visual managers that an application sets up at
// start, and ControlBarCleanUp, which frees them. They draw nothing here:
// the controls take Qt's look.
#pragma once

#include "platform/framework/CmdTarget.h"

class CShellManager : public CObject {};

class CMFCVisualManager : public CObject {
public:
    // Makes an object of the class the manager used from now on, in place of
    // the one before.
    static void SetDefaultManager(CRuntimeClass* pRTI);
    static CMFCVisualManager* GetInstance();

    static CRuntimeClass classCMFCVisualManager;
};

class CMFCVisualManagerWindows : public CMFCVisualManager {
public:
    static CRuntimeClass classCMFCVisualManagerWindows;
};

// Frees the visual manager and the framework's shared drawing resources.
void ControlBarCleanUp();
