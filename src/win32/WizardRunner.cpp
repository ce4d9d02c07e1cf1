#include "win32/WizardRunner.h"

#include <commctrl.h>

#include "win32/CDriverSheet.h"
#include "win32/Win32Ui.h"
#include "win32/WizardIds.h"

namespace {

// Inside a host the wizard's controls are those our manifest asks for,
// whatever the host's own manifest says; a program's manifest already
// holds for the whole process. The library of the controls is loaded while
// the context is active, so that the property sheet itself comes from the
// version asked for and not from whatever the host loaded first.
class CommonControlsContext {
public:
    CommonControlsContext()
    {
        ACTCTXW context = {};
        context.cbSize = sizeof context;
        context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID;
        context.hModule = OwnModule();
        context.lpResourceName = MAKEINTRESOURCEW(IDR_COMMON_CONTROLS_LIBRARY);
        m_context = CreateActCtxW(&context);
        if (m_context != INVALID_HANDLE_VALUE && !ActivateActCtx(m_context, &m_cookie)) {
            ReleaseActCtx(m_context);
            m_context = INVALID_HANDLE_VALUE;
        }
    }
    ~CommonControlsContext()
    {
        if (m_context == INVALID_HANDLE_VALUE) return;
        DeactivateActCtx(0, m_cookie);
        ReleaseActCtx(m_context);
    }
    CommonControlsContext(const CommonControlsContext&) = delete;
    CommonControlsContext& operator=(const CommonControlsContext&) = delete;

private:
    HANDLE m_context = INVALID_HANDLE_VALUE;
    ULONG_PTR m_cookie = 0;
};

}  // namespace

int RunConversionWizard(HWND parent, HostState& host, const std::string& presetPath)
{
    CommonControlsContext context;
    // Kept loaded: the classes it registers outlive the run.
    const HMODULE controls = LoadLibraryW(L"comctl32.dll");
    const auto entry = [controls](const char* name) {
        return controls ? reinterpret_cast<void*>(GetProcAddress(controls, name)) : nullptr;
    };
    const auto initialize = reinterpret_cast<BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*)>(entry("InitCommonControlsEx"));
    const auto propertySheet = reinterpret_cast<CDriverSheet::PropertySheetFunction>(entry("PropertySheetW"));
    if (initialize == nullptr || propertySheet == nullptr) {
        ShowTranslatorMessage(parent, "The translation wizard cannot be shown: the common controls are missing.");
        return 1;
    }
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    initialize(&classes);
    CDriverSheet sheet(host, presetPath);
    return sheet.Run(parent, propertySheet);
}
