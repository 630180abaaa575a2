#pragma once

#include <vector>

/** X errors as a host meets them. Inside a plug-in, JUCE leaves X's error handler to the
    host, and a GTK host ends the process on any error that reaches its handler.

    X's own headers stay in XErrors.cpp: their macros clash with the DSP headers.
    Everything here runs on the message thread of a test with a display.
*/
namespace XErrors
{
    /** An error as a handler was given it. */
    struct Error
    {
        const void* connection = nullptr;
        int code = 0;
        int request = 0;
    };

    /** An error handler installed for the object's life over whatever was there, which
        it puts back when it goes. The test main's handler, which ignores everything, is
        the one beneath it. */
    class Handler
    {
    public:
        enum class Kind
        {
            /** A host's handler, as GTK's stands: it records each error instead of ending
                the process. One at a time. */
            recording,

            /** Another library's, installed over the plug-in's, that passes every error
                on to the handler before it. One at a time. */
            passingOn,

            /** A host's own around a call into the plug-in, put back once the call has
                returned, as GTK's error trap is: it ignores what it is given. */
            trap
        };

        explicit Handler (Kind);
        ~Handler();

        Handler (const Handler&) = delete;
        Handler& operator= (const Handler&) = delete;

        /** Whether X would now give an error to this handler. */
        bool isCurrent() const;

        /** What a recording handler has been given, in order. */
        const std::vector<Error>& errors() const;

    private:
        // X's handler type, which this header cannot name.
        using AnyFunction = void (*)();
        AnyFunction function = nullptr, before = nullptr;
    };

    /** Installs a handler that ignores every error, for the whole test process. A bare X
        server without a window manager lacks atoms such as WM_PROTOCOLS that JUCE sets on
        a new window, and outside stand-alone applications JUCE leaves X errors to
        whatever handler there is. The tests put windows on the screen without a plug-in
        instance (dialogs, a host's own windows), on whose errors X's default handler
        would end the process; the plug-in keeps its own, which Handler checks. */
    void ignoreAll();

    /** JUCE's own connection to the X server. */
    const void* juceConnection();

    /** A BadWindow answer to a tree query (request 15), as the plug-in meets one about a
        window that the host has just destroyed: a window is made on the connection,
        destroyed and then queried. */
    constexpr int badWindow = 3;
    constexpr int queryTreeRequest = 15;

    /** Causes that error on JUCE's connection, and waits until it has been handled. */
    void causeBadWindowOnJuceConnection();

    /** Causes it on a connection of its own, standing for the host's, which it opens and
        closes; returns that connection, or null when none could be opened. */
    const void* causeBadWindowOnAnotherConnection();
}
