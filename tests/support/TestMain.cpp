#include "TestHome.h"

#include <gtest/gtest.h>

#if ZORVANE_TESTS_WITH_GUI
 #include "XErrors.h"

 #include <juce_gui_basics/juce_gui_basics.h>
#endif

int main (int argc, char** argv)
{
    // Before JUCE starts, so every special location it resolves lies in the sandbox.
    TestHome home;

    testing::InitGoogleTest (&argc, argv);

   #if ZORVANE_TESTS_WITH_GUI
    juce::ScopedJuceInitialiser_GUI juce;
    XErrors::ignoreAll();
   #endif

    return RUN_ALL_TESTS();
}
