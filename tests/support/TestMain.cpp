#include "TestHome.h"

#include <gtest/gtest.h>

#if ZORVANE_TESTS_WITH_GUI
 #include <juce_gui_basics/juce_gui_basics.h>
 #include <dlfcn.h>

namespace
{
    /** A bare X server without a window manager lacks atoms such as WM_PROTOCOLS that
        JUCE sets on a new window, and JUCE leaves X errors to whoever installs a handler
        outside stand-alone applications. The tests put windows on the screen without a
        plug-in instance (dialogs, a host's own windows), whose errors X's default handler
        would end the process on; the plug-in keeps its own, which tests/support/XErrors
        checks with a handler that stands for a GTK host's. */
    void ignoreXErrors()
    {
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);

        if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY))
            if (auto* setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
                setHandler ([] (void*, void*) { return 0; });
    }
}
#endif

int main (int argc, char** argv)
{
    // Before JUCE starts, so every special location it resolves lies in the sandbox.
    TestHome home;

    testing::InitGoogleTest (&argc, argv);

   #if ZORVANE_TESTS_WITH_GUI
    juce::ScopedJuceInitialiser_GUI juce;
    ignoreXErrors();
   #endif

    return RUN_ALL_TESTS();
}
