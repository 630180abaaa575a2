// JUCE's X classes come with X's own headers, whose macros (None, Status, Bool...) clash
// with other code; only this file sees them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "XErrorFilter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD

#include <array>
#include <atomic>
#include <utility>

#include <dlfcn.h>

namespace
{
    // Written on the message thread; read by whichever thread meets an error, on JUCE's
    // connection or the host's.
    std::atomic<::Display*> ownConnection { nullptr };

    // The handler that each installation of the filter replaced, the latest last, for as
    // long as that installation may still be in X's chain. An error passed on that comes
    // back has come through a handler installed above an earlier installation, and goes
    // on to what that one replaced: each return one further down.
    std::array<std::atomic<XErrorHandler>, 16> replaced {};
    std::atomic<size_t> numInstallations { 0 };

    // How many times the error this thread is handling has come back into the filter.
    thread_local size_t returns = 0;

    // The function installed with, kept so that the filter can still be removed once
    // JUCE has let go of its table of X's functions.
    XErrorHandler (*setErrorHandler) (XErrorHandler) = nullptr;

    int filter (::Display* display, XErrorEvent* event)
    {
        if (display == ownConnection.load())
            return 0;

        const auto installations = numInstallations.load();

        if (returns >= installations)
            return 0;

        const auto next = replaced[installations - 1 - returns].load();

        ++returns;
        const auto result = next != nullptr ? next (display, event) : 0;
        --returns;
        return result;
    }

    void rememberReplaced (XErrorHandler handler)
    {
        auto count = numInstallations.load();

        // Errors come back that far only through as many handlers that pass them on.
        if (count == replaced.size())
        {
            for (size_t i = 1; i < count; ++i)
                replaced[i - 1] = replaced[i].load();

            --count;
        }

        replaced[count] = handler;
        numInstallations = count + 1;
    }

    // A handler installed after the filter can lead to it for the rest of the process,
    // also once the host has closed this module after its last instance.
    void keepModuleLoaded()
    {
        static bool kept = false;

        if (std::exchange (kept, true))
            return;

        if (Dl_info info {}; dladdr (reinterpret_cast<const void*> (&filter), &info) != 0 && info.dli_fname != nullptr)
            dlopen (info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

void XErrorFilter::putOnTop()
{
    auto* windowSystem = juce::XWindowSystem::getInstance();

    if (! windowSystem->isX11Available() || windowSystem->getDisplay() == nullptr)
        return;

    // A window system made anew has a connection of its own.
    ownConnection = windowSystem->getDisplay();

    keepModuleLoaded();
    setErrorHandler = juce::X11Symbols::getInstance()->xSetErrorHandler;

    if (const auto before = setErrorHandler (filter); before != filter)
        rememberReplaced (before);
}

XErrorFilter::~XErrorFilter()
{
    ownConnection = nullptr;

    const auto installations = numInstallations.load();

    if (installations == 0)
        return;

    // One installed since stays, and so does the filter beneath it, passing everything on.
    if (const auto current = setErrorHandler (replaced[installations - 1]); current != filter)
        setErrorHandler (current);
    else
        numInstallations = installations - 1;
}

#else

XErrorFilter::~XErrorFilter() = default;
void XErrorFilter::putOnTop() {}

#endif
