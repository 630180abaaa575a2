// JUCE's X classes come with X's own headers, whose macros (None, Status, Bool...) clash
// with other code; only this file sees them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "XErrorFilter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD

#include <atomic>

namespace
{
    // Written on the message thread before and after the filter is installed; read by
    // whichever thread meets an error, on JUCE's connection or the host's.
    std::atomic<::Display*> ownConnection { nullptr };
    std::atomic<XErrorHandler> handlerBefore { nullptr };

    // The function installed with, kept so that the filter can still be removed once
    // JUCE has let go of its table of X's functions.
    XErrorHandler (*setErrorHandler) (XErrorHandler) = nullptr;

    // Whether X may still call the filter: a handler installed after it, which may pass
    // errors on to it, keeps it there after its last instance.
    bool inChain = false;

    int filter (::Display* display, XErrorEvent* event)
    {
        if (display == ownConnection.load())
            return 0;

        // Until the handler before it is known (the moment of installing), nothing is
        // passed on.
        const auto before = handlerBefore.load();
        return before != nullptr ? before (display, event) : 0;
    }
}

XErrorFilter::XErrorFilter()
{
    auto* windowSystem = juce::XWindowSystem::getInstance();

    if (! windowSystem->isX11Available() || windowSystem->getDisplay() == nullptr)
        return;

    ownConnection = windowSystem->getDisplay();

    // Still beneath a handler that passes errors on to it, the filter stays there: above
    // it, it would pass them back without end.
    if (inChain)
        return;

    setErrorHandler = juce::X11Symbols::getInstance()->xSetErrorHandler;
    handlerBefore = setErrorHandler (filter);
    inChain = true;
}

XErrorFilter::~XErrorFilter()
{
    if (! inChain)
        return;

    // One installed since stays, and so does this one beneath it.
    if (const auto current = setErrorHandler (handlerBefore); current != filter)
        setErrorHandler (current);
    else
        inChain = false;
}

#else

XErrorFilter::XErrorFilter() = default;
XErrorFilter::~XErrorFilter() = default;

#endif
