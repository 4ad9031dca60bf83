// The visual manager's one instance and its run-time classes.
#include "platform/framework/VisualManager.h"

#include <memory>

namespace {
// Keeps at most one visual manager, owned by a static unique_ptr that is set up on first use. Each
// run-time class record carries a Make function for its class, and SetDefaultManager builds the
// new manager from such a record.
std::unique_ptr<CMFCVisualManager>& Instance() {
    static std::unique_ptr<CMFCVisualManager> instance;
    return instance;
}

template <class T>
CObject* Make() {
    return new T;
}
}  // namespace

CRuntimeClass CMFCVisualManager::classCMFCVisualManager = {"CMFCVisualManager", sizeof(CMFCVisualManager),
                                                           &Make<CMFCVisualManager>};
CRuntimeClass CMFCVisualManagerWindows::classCMFCVisualManagerWindows = {"CMFCVisualManagerWindows",
                                                                         sizeof(CMFCVisualManagerWindows),
                                                                         &Make<CMFCVisualManagerWindows>};

// The old manager is freed before the new one is made, and null leaves none. The class given must
// derive from CMFCVisualManager, as the cast is not checked.
void CMFCVisualManager::SetDefaultManager(CRuntimeClass* pRTI) {
    Instance().reset();
    if (pRTI != nullptr) Instance().reset(static_cast<CMFCVisualManager*>(pRTI->CreateObject()));
}

CMFCVisualManager* CMFCVisualManager::GetInstance() { return Instance().get(); }

void ControlBarCleanUp() { Instance().reset(); }
