// CCmdTarget: walking the message map chain for commands and messages.
#include "platform/framework/CmdTarget.h"

#include "platform/Platform.h"

// The root of the chain: it has no base map, so the walks below stop here, and its one row is the
// closing one.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY noEntries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP messageMap = {nullptr, &noEntries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// GetMessageMap is virtual, so the walk starts at the object's own class and a derived row wins
// over its base's. The first match ends it, and the handler's result is dropped.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode) {
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry) {
            if (entry->nMessage == WM_COMMAND && entry->nCode == static_cast<UINT>(nCode) && nID >= entry->nID &&
                nID <= entry->nLastID) {
                entry->pfn(this, 0, 0);
                return TRUE;
            }
        }
    }
    return FALSE;
}

// WM_COMMAND finds nothing here because its rows also depend on the code and identifier, which
// OnCmdMsg compares. The row is returned without being run.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry)
            if (entry->nMessage == nMessage && nMessage != WM_COMMAND) return entry;
    }
    return nullptr;
}
