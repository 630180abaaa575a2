#include "TestHome.h"

#include <gtest/gtest.h>

#if ZORVANE_TESTS_WITH_GUI
 #include <juce_gui_basics/juce_gui_basics.h>
 #include <dlfcn.h>

namespace
{
    /** A plug-in build of JUCE leaves X error handling to the host. Like a host, ignore the
        errors of a bare X server without a window manager, which lacks atoms such as
        WM_PROTOCOLS that JUCE sets on a new window. */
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
