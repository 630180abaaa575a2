// The preset name's modified mark: at once for edits on the message thread, through
// the atomic flag and the 100 ms timer for edits from any other thread, never within
// 200 ms of a load, and never twice.

#include "PresetFixtures.h"

#include "support/AllocationCounter.h"
#include "support/MessagePump.h"
#include "support/MessageThreadIdMutex.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace PresetFixtures;

using PresetNameMark = CleanHome;
using PresetNameAcrossThreads = CleanHome;

namespace
{
    // Picks the value on the other side of the middle (0.75 below it, 0.25 above), so every call
    // is a real change of the parameter whichever value it held before.
    void nudge (KrelmoxAudioProcessor& processor, const char* id = "env")
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.25f : 0.75f);
    }

    struct Automation
    {
        // Counted only around setValueNotifyingHost; the counter's scope closes before the done
        // flag is locked and signalled, so the waiting machinery adds nothing to this count.
        std::size_t allocations = 0;
        // True when the setter returned within two seconds while the calling thread still held the
        // id mutex; a setter that waits for that mutex leaves it false.
        bool finishedWhileTheMessageThreadIdWasLocked = false;
    };

    /** Changes a parameter on a thread of its own, as host automation does, while the
        mutex around the message thread's id is held, as the message thread holds it for
        a moment now and then. An audio thread must neither allocate nor wait for it. */
    Automation nudgeFromAnotherThread (KrelmoxAudioProcessor& processor)
    {
        auto* parameter = processor.apvts.getParameter ("range");
        Automation result;

        std::mutex doneLock;
        std::condition_variable doneChanged;
        bool done = false;

        // Taken before the thread starts, so the whole parameter change happens while the mutex is
        // held.
        std::unique_lock<std::mutex> idLock (messageThreadIdMutex());

        std::thread automation ([&]
        {
            {
                const AllocationCounter counter;
                parameter->setValueNotifyingHost (0.6f);
                result.allocations = counter.count();
            }

            const std::lock_guard<std::mutex> lock (doneLock);
            done = true;
            doneChanged.notify_one();
        });

        {
            std::unique_lock<std::mutex> lock (doneLock);
            // wait_for with a predicate returns the predicate's value, so a timeout after two
            // seconds records false instead of hanging the test.
            result.finishedWhileTheMessageThreadIdWasLocked = doneChanged.wait_for (lock, std::chrono::seconds (2), [&] { return done; });
        }

        // Released before join: a setter blocked on this mutex could otherwise never finish, and
        // join would wait forever.
        idLock.unlock();
        automation.join();
        return result;
    }

    juce::String nameOf (KrelmoxAudioProcessor& processor) { return processor.presetName.toString(); }
}

TEST_F (PresetNameMark, EditOnTheMessageThreadMarksAtOnceAndOnlyOnce)
{
    KrelmoxAudioProcessor processor;
    // The grace period after a load would otherwise swallow the edits below.
    processor.loadPreset ("Holy Crunch", false);
    endGracePeriod (processor);

    nudge (processor);
    EXPECT_EQ (nameOf (processor), "Holy Crunch*");

    // A second edit, on another parameter, must not add a second star.
    nudge (processor, "bits");
    EXPECT_EQ (nameOf (processor), "Holy Crunch*");
}

TEST_F (PresetNameMark, ANameGainsTheMarkUnlessItEndsInOne)
{
    // A star elsewhere is part of a preset's name, which a save keeps.
    const std::pair<const char*, juce::String> cases[] = {
        { "*deleted*", "*deleted*" },
        { "Warm*", "Warm*" },
        { "Star*Dust", "Star*Dust*" },
        { "*Lead", "*Lead*" },
        { "A*B", "A*B*" },
    };

    KrelmoxAudioProcessor processor;
    endGracePeriod (processor);

    // Each name is assigned directly, not loaded, so the loop relies on the single endGracePeriod
    // above for every case.
    for (const auto& [name, marked] : cases)
    {
        SCOPED_TRACE (name);
        processor.presetName = name;
        nudge (processor);
        EXPECT_EQ (nameOf (processor), marked);
    }
}

TEST_F (PresetNameMark, EditsSoonAfterALoadOrConstructionLeaveTheNameAlone)
{
    KrelmoxAudioProcessor processor;
    // Construction counts as a load: an edit straight afterwards leaves "Init" unmarked.
    nudge (processor);
    EXPECT_EQ (nameOf (processor), "Init");

    struct Case
    {
        juce::int64 millisecondsSinceLoad;
        juce::String expectedName;
    };

    const Case cases[] = {
        { 0, "Cyber Hop" },
        { 150, "Cyber Hop" },
        { 300, "Cyber Hop*" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.millisecondsSinceLoad);
        // Each round reloads the preset, so the star of an earlier round cannot carry over.
        processor.loadPreset ("Cyber Hop", false);
        // Backdates the load; 0 and 150 ms fall inside the 200 ms grace period and stay unmarked,
        // while 300 ms lies past it and gains the star.
        processor.lastLoadMillis = juce::Time::currentTimeMillis() - c.millisecondsSinceLoad;

        nudge (processor);

        EXPECT_EQ (nameOf (processor), c.expectedName);
    }
}

TEST_F (PresetNameMark, ALoadIsNotAnEditOfTheNewPreset)
{
    // The load's own parameter changes arrive after the grace period of the previous
    // load; they may mark the old name but never the new one.
    KrelmoxAudioProcessor processor;
    processor.loadPreset ("Cyber Hop", false);
    // Only the first load's grace period is over; the second load's own changes come in outside
    // it.
    endGracePeriod (processor);

    processor.loadPreset ("Holy Crunch", false);

    EXPECT_EQ (nameOf (processor), "Holy Crunch");
    // The new preset must start with no mark waiting for the timer either.
    EXPECT_FALSE (processor.parameterChangePending.load());
}

//==============================================================================
TEST_F (PresetNameAcrossThreads, OtherThreadOnlySetsTheFlagWithoutAllocatingOrLocking)
{
    KrelmoxAudioProcessor processor;
    processor.loadPreset ("Holy Crunch", false);
    endGracePeriod (processor);

    // Neither an allocation nor waiting for the message thread's id is allowed on the automating
    // thread.
    const auto automation = nudgeFromAnotherThread (processor);
    EXPECT_EQ (automation.allocations, 0u);
    EXPECT_TRUE (automation.finishedWhileTheMessageThreadIdWasLocked);

    EXPECT_TRUE (processor.parameterChangePending.load());
    // The other thread only raises the flag; the name changes later, on the message thread.
    EXPECT_EQ (nameOf (processor), "Holy Crunch");

    // Pumping messages lets the timer see the flag, add the star and clear the flag.
    EXPECT_TRUE (MessagePump::runUntil ([&] { return nameOf (processor) == "Holy Crunch*"; }));
    EXPECT_FALSE (processor.parameterChangePending.load());
}

TEST_F (PresetNameAcrossThreads, TheTimerMarksOnce)
{
    KrelmoxAudioProcessor processor;
    // The name already ends in a star, so the timer's mark must leave it as it is.
    processor.presetName = "Warm*";
    endGracePeriod (processor);

    nudgeFromAnotherThread (processor);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return ! processor.parameterChangePending.load(); }));

    EXPECT_EQ (nameOf (processor), "Warm*");
}

TEST_F (PresetNameAcrossThreads, WithinTheGracePeriodNothingIsRecorded)
{
    TickCountingProcessor processor;
    processor.loadPreset ("Holy Crunch", false);

    // Inside the grace period the other thread must still not allocate.
    EXPECT_EQ (nudgeFromAnotherThread (processor).allocations, 0u);

    EXPECT_FALSE (processor.parameterChangePending.load());
    // After one timer tick the name must still be unmarked, since the flag was never raised.
    ASSERT_TRUE (processor.runUntilNextTick());
    EXPECT_EQ (nameOf (processor), "Holy Crunch");
}

TEST_F (PresetNameAcrossThreads, LoadSaveAndRestoreDiscardAPendingMark)
{
    // A host state taken while "Eggsorcism" was loaded, for the restore case.
    const auto savedState = stateAfterLoading ("Eggsorcism");

    struct Case
    {
        const char* name;
        std::function<void (KrelmoxAudioProcessor&)> action;
        juce::String expectedName;
    };

    const Case cases[] = {
        { "load", [] (auto& p) { p.loadPreset ("Cyber Hop", false); }, "Cyber Hop" },
        { "save", [] (auto& p) { p.savePresetToFile (userPresets().getChildFile ("Kept.zorvanePreset")); }, "Kept" },
        { "restore", [&] (auto& p) { p.setStateInformation (savedState.getData(), (int) savedState.getSize()); }, "Eggsorcism" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh processor for each case, so no flag or name carries over from the case before.
        TickCountingProcessor processor;
        processor.loadPreset ("Holy Crunch", false);
        endGracePeriod (processor);

        nudgeFromAnotherThread (processor);
        // A mark is now waiting for the timer; each action below must drop it.
        ASSERT_TRUE (processor.parameterChangePending.load());

        c.action (processor);

        // The tick in which the timer would have acted; the expected name has no star.
        ASSERT_TRUE (processor.runUntilNextTick());
        EXPECT_EQ (nameOf (processor), c.expectedName);
    }
}
