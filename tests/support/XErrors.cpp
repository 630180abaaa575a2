// Installs and inspects X error handlers for tests, and provokes BadWindow errors on JUCE's
// connection or on a fresh one. Handler puts its function in with XSetErrorHandler and restores
// the previous one on destruction, keeping both as plain function pointers. The recording and
// passing-on handlers keep their state in file-level variables, which is why only one of each may
// be live at a time. The define makes juce_gui_basics bring in the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "XErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

namespace XErrors
{
    namespace
    {
        std::vector<Error> recorded;

        // Returning zero lets X carry on; the error's connection, code and request are kept in
        // arrival order.
        int record (::Display* display, XErrorEvent* event)
        {
            recorded.push_back ({ display, event->error_code, event->request_code });
            return 0;
        }

        XErrorHandler passedOnTo = nullptr;

        // Forwards to the handler that was current when the passing-on Handler was made; with
        // none, the error is dropped.
        int passOn (::Display* display, XErrorEvent* event)
        {
            return passedOnTo != nullptr ? passedOnTo (display, event) : 0;
        }

        int ignore (::Display*, XErrorEvent*) { return 0; }

        juce::X11Symbols& x11()
        {
            // Created with the display, which loads X's functions.
            juce::XWindowSystem::getInstance();
            return *juce::X11Symbols::getInstance();
        }

        void queryDestroyedWindow (::Display* display)
        {
            auto& x = x11();
            const auto root = x.xRootWindow (display, x.xDefaultScreen (display));
            // A one-pixel InputOnly window is created and destroyed, so the following tree query
            // names a window the server no longer has and draws a BadWindow.
            const auto window = x.xCreateWindow (display, root, 0, 0, 1, 1, 0, CopyFromParent,
                                                 InputOnly, nullptr, 0, nullptr);
            x.xDestroyWindow (display, window);

            ::Window rootReturned = 0, parent = 0, *children = nullptr;
            unsigned int numChildren = 0;

            // XQueryTree returns zero on failure, and children are freed only when it handed some
            // back.
            if (x.xQueryTree (display, window, &rootReturned, &parent, &children, &numChildren) != 0 && children != nullptr)
                x.xFree (children);

            // XSync waits for the server's replies, so the error handler has already run when this
            // returns.
            x.xSync (display, False);
        }
    }

    Handler::Handler (Kind kind)
    {
        const XErrorHandler handler = kind == Kind::recording ? record
                                    : kind == Kind::passingOn ? passOn
                                                              : ignore;

        // Clearing here means errors() reports only what arrived during this handler's life.
        if (kind == Kind::recording)
            recorded.clear();

        const auto previous = x11().xSetErrorHandler (handler);

        if (kind == Kind::passingOn)
            passedOnTo = previous;

        function = reinterpret_cast<AnyFunction> (handler);
        before = reinterpret_cast<AnyFunction> (previous);
    }

    Handler::~Handler()
    {
        x11().xSetErrorHandler (reinterpret_cast<XErrorHandler> (before));
    }

    bool Handler::isCurrent() const
    {
        auto& x = x11();
        // X has no call that only reads the current handler; setting one returns the previous, so
        // it is set and put straight back.
        const auto current = x.xSetErrorHandler (ignore);
        x.xSetErrorHandler (current);
        return reinterpret_cast<AnyFunction> (current) == function;
    }

    const std::vector<Error>& Handler::errors() const
    {
        return recorded;
    }

    void ignoreAll()
    {
        // JUCE unloads X's library when its window system goes at exit, and what X keeps
        // in its own globals would then be reported as leaked: it stays loaded.
        dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NODELETE);
        x11().xSetErrorHandler (ignore);
    }

    const void* juceConnection()
    {
        return juce::XWindowSystem::getInstance()->getDisplay();
    }

    void causeBadWindowOnJuceConnection()
    {
        // JUCE's X lock is held for the query, since the connection belongs to JUCE's window
        // system.
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        queryDestroyedWindow (juce::XWindowSystem::getInstance()->getDisplay());
    }

    const void* causeBadWindowOnAnotherConnection()
    {
        auto& x = x11();
        auto* display = x.xOpenDisplay (nullptr);

        if (display == nullptr)
            return nullptr;

        queryDestroyedWindow (display);
        x.xCloseDisplay (display);
        // The display is already closed, so the pointer serves only as an identity to compare with
        // Error::connection.
        return display;
    }
}
