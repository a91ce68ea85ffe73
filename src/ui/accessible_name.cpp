#include "ui/accessible_name.h"

#include <oleacc.h>

#include <utility>
#include <vector>

#include "files/system_library.h"
#include "ui/text_code_page.h"
#include "ui/unique_ui_handle.h"

namespace zandrel::ui {
namespace {

// The identifiers of the Windows SDK (oleacc.h; the live setting is UI Automation's property,
// which the property services take as well), written here so that no import library is linked.
constexpr CLSID kPropertyServicesClass = {0xb5f8350b,
                                          0x0548,
                                          0x48b1,
                                          {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID kPropertyServicesInterface = {0x6e26e776,
                                            0x04f0,
                                            0x495d,
                                            {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr MSAAPROPID kNameProperty = {0x608d3df8,
                                      0x8128,
                                      0x4aa7,
                                      {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};
constexpr MSAAPROPID kDescriptionProperty = {0x4d48dfe4,
                                             0xbd3f,
                                             0x491f,
                                             {0xa6, 0x48, 0x49, 0x2d, 0x6f, 0x20, 0xc5, 0x88}};
constexpr MSAAPROPID kLiveSettingProperty = {0xc12bcd8e,
                                             0x2a8e,
                                             0x4950,
                                             {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPoliteLiveSetting = 1;  // LiveSetting's Polite
// EVENT_OBJECT_LIVEREGIONCHANGED, which the headers give from Windows 8 on; Windows 7 passes it
// on to the clients that listen for it as any other event.
constexpr DWORD kLiveRegionChangedEvent = 0x8019;

enum class Property { kName, kDescription, kLiveSetting };

const MSAAPROPID& Identifier(Property property) {
    switch (property) {
        case Property::kName:
            return kNameProperty;
        case Property::kDescription:
            return kDescriptionProperty;
        case Property::kLiveSetting:
            break;
    }
    return kLiveSettingProperty;
}

struct Annotation {
    HWND window = nullptr;  // not owned
    LONG child = CHILDID_SELF;
    Property property = Property::kName;
    std::wstring text;  // the name or the description; for the live setting only a mark
};

template <typename Interface>
struct InterfaceTraits : NullIsNone<Interface*> {
    static void Close(Interface* object) { object->Release(); }
};

// The thread's part in COM, taken for the property services and given back after them.
class Apartment {
  public:
    using LeaveFunction = decltype(&::CoUninitialize);
    Apartment() = default;
    explicit Apartment(LeaveFunction leaveFunction) : leave(leaveFunction) {}
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;
    Apartment& operator=(Apartment&& other) noexcept {
        std::swap(leave, other.leave);
        return *this;
    }
    ~Apartment() {
        if (leave != nullptr) {
            leave();
        }
    }

  private:
    LeaveFunction leave = nullptr;
};

// The property services and what they need, made at the first request and kept to the end
// (members go in reverse order: the services, then the apartment, then the libraries).
struct PropertyServices {
    files::SystemLibrary ole32;
    files::SystemLibrary oleacc;
    Apartment apartment;
    UniqueUiHandle<InterfaceTraits<IAccPropServices>> services;
};

std::vector<Annotation> annotations;
bool requested = false;  // a client has asked: the annotations are Windows' now
PropertyServices system;

void StartPropertyServices() {
    system.ole32 = files::SystemLibrary::Load(L"ole32.dll");
    // oleacc.dll is taken from the system folder first: COM then finds it loaded, whatever
    // path or bare name the registry gives for the class.
    system.oleacc = files::SystemLibrary::Load(L"oleacc.dll");
    auto enter = system.ole32.Find<decltype(&::CoInitializeEx)>("CoInitializeEx");
    auto leave = system.ole32.Find<Apartment::LeaveFunction>("CoUninitialize");
    auto create = system.ole32.Find<decltype(&::CoCreateInstance)>("CoCreateInstance");
    if (!system.oleacc || enter == nullptr || leave == nullptr || create == nullptr) {
        return;
    }
    const HRESULT entered = enter(nullptr, COINIT_APARTMENTTHREADED);
    if (entered == S_OK || entered == S_FALSE) {
        system.apartment = Apartment(leave);
    } else if (entered != RPC_E_CHANGED_MODE) {  // a thread of the other model still can
        return;
    }
    IAccPropServices* made = nullptr;
    if (SUCCEEDED(create(kPropertyServicesClass, nullptr, CLSCTX_INPROC_SERVER,
                         kPropertyServicesInterface, reinterpret_cast<void**>(&made)))) {
        system.services.Reset(made);
    }
}

// Hands `annotation` to Windows, once the services are there; the results are not looked at.
void Make(const Annotation& annotation) {
    IAccPropServices* services = system.services.Get();
    if (services == nullptr) {
        return;
    }
    const auto object = static_cast<DWORD>(OBJID_CLIENT);
    const auto child = static_cast<DWORD>(annotation.child);
    if (annotation.property == Property::kLiveSetting) {
        VARIANT polite{};
        polite.vt = VT_I4;
        polite.lVal = kPoliteLiveSetting;
        services->SetHwndProp(annotation.window, object, child, kLiveSettingProperty, polite);
        return;
    }
    services->SetHwndPropStr(annotation.window, object, child, Identifier(annotation.property),
                             annotation.text.c_str());
}

void Clear(const Annotation& annotation) {
    if (IAccPropServices* services = system.services.Get()) {
        services->ClearHwndProps(annotation.window, static_cast<DWORD>(OBJID_CLIENT),
                                 static_cast<DWORD>(annotation.child),
                                 &Identifier(annotation.property), 1);
    }
}

// The annotation of `window`'s item `child` for `property`; null when there is none.
Annotation* Find(HWND window, LONG child, Property property) {
    for (Annotation& kept : annotations) {
        if (kept.window == window && kept.child == child && kept.property == property) {
            return &kept;
        }
    }
    return nullptr;
}

// Takes `annotation` off the list (the order of the rest does not matter).
void Drop(Annotation& annotation) {
    Clear(annotation);
    std::swap(annotation, annotations.back());
    annotations.pop_back();
}

// Gives `window`'s item `child` the value `text` for `property` (empty: none). False when it
// had it already.
bool Annotate(HWND window, LONG child, Property property, std::wstring_view text) {
    Annotation* kept = window != nullptr ? Find(window, child, property) : nullptr;
    if (window == nullptr || (kept == nullptr ? text.empty() : kept->text == text)) {
        return false;
    }
    if (text.empty()) {
        Drop(*kept);
        return true;
    }
    if (kept == nullptr) {
        kept = &annotations.emplace_back(Annotation{window, child, property, {}});
    }
    kept->text = text;
    Make(*kept);
    return true;
}

}  // namespace

void SetAccessibleText(HWND window, LONG child, AccessibleText which, std::wstring_view text) {
    const bool name = which == AccessibleText::kName;
    // Clients that have read the old text learn of the change; before the first request there
    // are none.
    if (Annotate(window, child, name ? Property::kName : Property::kDescription, text) &&
        requested) {
        ::NotifyWinEvent(name ? EVENT_OBJECT_NAMECHANGE : EVENT_OBJECT_DESCRIPTIONCHANGE, window,
                         OBJID_CLIENT, child);
    }
}

void MakePoliteLiveRegion(HWND window) {
    Annotate(window, CHILDID_SELF, Property::kLiveSetting, L"polite");
}

void ReportLiveRegionChange(HWND window) {
    // Screen readers read a live region's name, its text, out on this event (NVDA as it comes,
    // Narrator through UI Automation's LiveRegionChanged); the name change that Windows
    // raises for a new window text is read out only for the focus, which a status text never
    // has.
    ::NotifyWinEvent(kLiveRegionChangedEvent, window, OBJID_CLIENT, CHILDID_SELF);
}

void ForgetAccessibleTexts(HWND window) {
    for (size_t i = annotations.size(); i-- > 0;) {
        if (annotations[i].window == window) {
            Drop(annotations[i]);
        }
    }
}

void OnAccessibleObjectRequested() {
    if (requested) {
        return;
    }
    requested = true;
    StartPropertyServices();
    for (const Annotation& annotation : annotations) {
        Make(annotation);
    }
}

void RowDescription::SetText(HWND list, std::string_view newText) {
    text = Widen(newText);
    if (describedRow != 0) {
        SetAccessibleText(list, describedRow, AccessibleText::kDescription, text);
    }
}

void RowDescription::Follow(HWND list, int row, int rowCount) {
    const int described = row >= 1 && row <= rowCount ? row : 0;
    if (described == describedRow) {
        return;
    }
    if (describedRow != 0) {
        SetAccessibleText(list, describedRow, AccessibleText::kDescription, {});
    }
    describedRow = described;
    if (describedRow != 0) {
        SetAccessibleText(list, describedRow, AccessibleText::kDescription, text);
    }
}

}  // namespace zandrel::ui
