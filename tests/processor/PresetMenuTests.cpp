// The preset menu in a real combo box: its structure and identifiers, picking entries,
// and the box text following the preset name through the message loop.

#include "PresetFixtures.h"

#include "support/MessagePump.h"

#include <cstdio>

using namespace PresetFixtures;

using PresetMenu = CleanHome;
using PresetBox = CleanHome;

namespace
{
    const Values userValues { 2.5f, 12.0f, 64.0f, 30.0f, 9000.0f };

    /** One line per entry in menu order: its submenu path, then its identifier and
        text, or the submenu's name followed by a slash. */
    juce::StringArray describe (const juce::PopupMenu& menu, const juce::String& path = {}, bool deep = true)
    {
        juce::StringArray lines;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            if (item.subMenu != nullptr)
            {
                lines.add (path + item.text + "/");

                if (deep)
                    lines.addArray (describe (*item.subMenu, path + item.text + "/"));
            }
            else
            {
                lines.add (path + juce::String (item.itemID) + " " + item.text);
            }
        }

        return lines;
    }

    const juce::PopupMenu* submenu (const juce::PopupMenu& menu, const juce::String& name)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().subMenu != nullptr && it.getItem().text == name)
                return it.getItem().subMenu.get();

        return nullptr;
    }

    juce::String factoryPart()
    {
        return "1 Init|Factory Presets/|Factory Presets/2 10-bit Commandments|Factory Presets/3 Crisp Haremonics"
               "|Factory Presets/4 Cyber Hop|Factory Presets/5 Eggsorcism|Factory Presets/6 Holy Crunch"
               "|Factory Presets/7 Hop-ocalypse|Factory Presets/8 Parallel Saviour Squash|Factory Presets/9 Passoverride"
               "|Factory Presets/10 Resurreggtion|Factory Presets/11 Vintage Sampler Eggulator";
    }

    struct BoxedProcessor
    {
        BoxedProcessor()
        {
            // As the editor does: share the box, fill it, show the name, restart the timer.
            processor.presetBox = box;
            box->onChange = [this] { processor.loadPresetFromComboBox(); };
            processor.populatePresets();
            box->setText (processor.presetName.toString(), juce::dontSendNotification);
            processor.startTimer (100);
        }

        juce::StringArray menuLines() const { return describe (*box->getRootMenu()); }

        bool boxShows (const juce::String& text, int selectedId)
        {
            return MessagePump::runUntil ([&] { return box->getText() == text && box->getSelectedId() == selectedId; });
        }

        KrelmoxAudioProcessor processor;
        std::shared_ptr<juce::ComboBox> box = std::make_shared<juce::ComboBox>();
    };
}

TEST_F (PresetMenu, EmptyFoldersGiveTheFactoryPartAndAnEmptyUserMenu)
{
    BoxedProcessor p;

    EXPECT_EQ (p.menuLines().joinIntoString ("|"), factoryPart() + "|User/");
    EXPECT_TRUE (userPresets().isDirectory());

    // JUCE greys out a submenu with nothing in it; everything else is enabled.
    for (juce::PopupMenu::MenuItemIterator it (*p.box->getRootMenu(), true); it.next();)
    {
        EXPECT_EQ (it.getItem().isEnabled, it.getItem().text != "User") << it.getItem().text;
        EXPECT_FALSE (it.getItem().isTicked) << it.getItem().text;
    }
}

TEST_F (PresetMenu, UserEntriesNumberOnFromTwelveAcrossSubmenusAndBothFolders)
{
    writePreset (userPresets(), "Alpha", userValues);
    writePreset (userPresets(), "Beta", userValues);
    writePreset (userPresets(), "Drums/Kick", userValues);
    writePreset (userPresets(), "Drums/Snare", userValues);
    writePreset (userPresets(), "Drums/Hat", userValues);
    writePreset (userPresets(), "Deep/Deeper/Far", userValues);         // two levels down: not listed
    writePreset (userPresets(), "User Presets/Nested", userValues);     // the skipped name
    writeFile (userPresets(), "Drums/notes.txt", "not a preset");
    ASSERT_TRUE (userPresets().getChildFile ("Empty").createDirectory().wasOk());
    writePreset (productFolder(), "Loose", userValues);
    writePreset (productFolder(), "Extra/Outside", userValues);

    BoxedProcessor p;
    const auto* user = submenu (*p.box->getRootMenu(), "User");
    ASSERT_NE (user, nullptr);

    // Files first, then the submenus of the user folder, then the product folder's part.
    const auto top = describe (*user, {}, false);
    ASSERT_EQ (top.size(), 5) << top.joinIntoString ("|");
    EXPECT_TRUE (top[0] == "12 Alpha" || top[0] == "12 Beta") << top[0];
    EXPECT_TRUE (top[1] == "13 Alpha" || top[1] == "13 Beta") << top[1];
    EXPECT_NE (top[0].substring (3), top[1].substring (3));
    EXPECT_EQ (top[2], "Drums/");
    EXPECT_EQ (top[3], "17 Loose");
    EXPECT_EQ (top[4], "Extra/");

    // Within a folder the order is the file system's; the identifiers still run on.
    const auto drums = describe (*submenu (*user, "Drums"));
    juce::StringArray drumIds, drumNames;
    for (const auto& line : drums)
    {
        drumIds.add (line.upToFirstOccurrenceOf (" ", false, false));
        drumNames.add (line.fromFirstOccurrenceOf (" ", false, false));
    }
    drumNames.sort (false);
    EXPECT_EQ (drumIds.joinIntoString (","), "14,15,16");
    EXPECT_EQ (drumNames.joinIntoString (","), "Hat,Kick,Snare");

    EXPECT_EQ (describe (*submenu (*user, "Extra")).joinIntoString ("|"), "18 Outside");
}

TEST_F (PresetMenu, LinksBackIntoTheFolderListEachPresetOnce)
{
    makeLoopingFolder (userValues, userValues);

    BoxedProcessor p;

    EXPECT_EQ (p.menuLines().joinIntoString ("|"), factoryPart() + "|User/|User/12 Warm|User/Drums/|User/Drums/13 Kick");
}

TEST_F (PresetMenu, FileNamesThatAreNotUtf8ArePassedOver)
{
    // JUCE's own listing overruns a string buffer on such a name.
    writePreset (userPresets(), "Warm", userValues);

    for (const auto* name : { "\xcc\xc0\x87\xc0\xc1\x9d\xff\xff.zorvanePreset", "Sub\xa2\x9a" })
    {
        const auto path = userPresets().getFullPathName().toStdString() + "/" + name;
        auto* file = std::fopen (path.c_str(), "wb");
        ASSERT_NE (file, nullptr);
        std::fclose (file);
    }

    BoxedProcessor p;
    EXPECT_EQ (p.menuLines().joinIntoString ("|"), factoryPart() + "|User/|User/12 Warm");

    p.processor.loadPreset ("Warm", true);
    EXPECT_EQ (valuesOf (p.processor), userValues);
}

TEST_F (PresetMenu, RebuildingDoesNotDuplicateEntries)
{
    writePreset (userPresets(), "Alpha", userValues);
    BoxedProcessor p;

    p.processor.populatePresets();

    EXPECT_EQ (p.menuLines().joinIntoString ("|"), factoryPart() + "|User/|User/12 Alpha");
}

TEST_F (PresetMenu, PickingAnEntryLoadsFactoryOrUserPresetByItsIdentifier)
{
    writePreset (userPresets(), "Cyber Hop", userValues);
    writePreset (productFolder(), "Loose", userValues);
    BoxedProcessor p;
    const Values cyberHop { 16.0f, 50.0f, 75.0f, 50.0f, 1000.0f };

    p.box->setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (valuesOf (p.processor), cyberHop);
    EXPECT_EQ (p.processor.presetName.toString(), "Cyber Hop");

    setOddValues (p.processor);
    p.box->setSelectedId (12, juce::sendNotificationSync);
    EXPECT_EQ (valuesOf (p.processor), userValues);
    EXPECT_EQ (p.processor.presetName.toString(), "Cyber Hop");

    // Listed from the product folder, but loaded from the user preset folder only.
    setOddValues (p.processor);
    p.box->setSelectedId (13, juce::sendNotificationSync);
    EXPECT_EQ (valuesOf (p.processor), oddValues);
    EXPECT_EQ (p.processor.presetName.toString(), "Loose");

    // Text with no item selected counts as a factory name.
    p.box->setText ("Holy Crunch", juce::dontSendNotification);
    ASSERT_EQ (p.box->getSelectedId(), 6);
    p.box->setText ("Eggsorcism*", juce::dontSendNotification);
    ASSERT_EQ (p.box->getSelectedId(), 0);
    p.processor.loadPresetFromComboBox();
    EXPECT_EQ (p.processor.presetName.toString(), "Eggsorcism*");
}

TEST_F (PresetMenu, WithoutABoxNothingHappens)
{
    TickCountingProcessor processor;

    processor.populatePresets();
    processor.loadPresetFromComboBox();
    ASSERT_TRUE (processor.runUntilNextTick());

    EXPECT_EQ (processor.presetName.toString(), "Init");
    EXPECT_FALSE (userPresets().exists());
}

//==============================================================================
TEST_F (PresetBox, FollowsLoadsAndMarks)
{
    BoxedProcessor p;
    ASSERT_TRUE (p.boxShows ("Init", 1));

    p.processor.loadPreset ("Holy Crunch", false);
    EXPECT_TRUE (p.boxShows ("Holy Crunch", 6));

    endGracePeriod (p.processor);
    setOddValues (p.processor);
    EXPECT_TRUE (p.boxShows ("Holy Crunch*", 0));

    // The box's own change callback never fires from the synchronisation.
    EXPECT_EQ (valuesOf (p.processor), oddValues);
}

TEST_F (PresetBox, TimerPutsTheNameBackAfterARebuild)
{
    writePreset (userPresets(), "Alpha", userValues);
    BoxedProcessor p;
    p.processor.loadPreset ("Alpha", true);
    ASSERT_TRUE (p.boxShows ("Alpha", 12));

    // The name does not change, so only the timer can restore the cleared text.
    p.processor.populatePresets();
    EXPECT_EQ (p.box->getText(), "");
    EXPECT_TRUE (p.boxShows ("Alpha", 12));
}

TEST_F (PresetBox, APickIsLoadedWhateverTicksComeBeforeItIsAnnounced)
{
    // A pick in the menu selects its item at once and reaches the box's change callback
    // on a later message; ticks of the preset timer may come in between, or may have
    // posted work of their own just before.
    const auto tick = [] (BoxedProcessor& p) { p.processor.timerCallback(); };
    const auto nothing = [] (BoxedProcessor&) {};

    // What Last leaves behind when it loads nothing: the bare text of a marked name.
    const auto bareStepThenTick = [] (BoxedProcessor& p)
    {
        p.box->setText ("Init", juce::dontSendNotification);
        p.processor.timerCallback();
    };

    struct Case
    {
        const char* what;
        std::function<void (BoxedProcessor&)> beforePick, afterPick;
    };

    const Case cases[] = {
        { "a tick in between", nothing, tick },
        { "a tick before, after a step that loaded nothing", bareStepThenTick, nothing },
        { "ticks before and in between", bareStepThenTick, tick },
    };

    const Values cyberHop { 16.0f, 50.0f, 75.0f, 50.0f, 1000.0f };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        BoxedProcessor p;
        p.processor.presetName = "Init*";
        ASSERT_TRUE (p.boxShows ("Init*", 0));

        c.beforePick (p);
        p.box->setSelectedId (4);
        c.afterPick (p);

        EXPECT_TRUE (MessagePump::runUntil ([&] { return p.processor.presetName.toString() == "Cyber Hop"; }, 1000)) << p.processor.presetName.toString();
        EXPECT_EQ (valuesOf (p.processor), cyberHop);
        EXPECT_TRUE (p.boxShows ("Cyber Hop", 4));
    }
}

TEST_F (PresetBox, SaveIntoASubfolderListsAndSelectsTheNewPreset)
{
    BoxedProcessor p;

    p.processor.savePresetToFile (userPresets().getChildFile ("Drums/Snare Dust.zorvanePreset"));

    EXPECT_TRUE (p.menuLines().contains ("User/Drums/12 Snare Dust"));
    EXPECT_TRUE (p.boxShows ("Snare Dust", 12));
}

TEST_F (PresetBox, ANewBoxReplacesTheOldOne)
{
    BoxedProcessor p;
    std::weak_ptr<juce::ComboBox> firstBox = p.box;

    auto secondBox = std::make_shared<juce::ComboBox>();
    p.processor.presetBox = secondBox;
    p.box.reset();
    p.processor.populatePresets();

    EXPECT_TRUE (firstBox.expired());
    p.processor.loadPreset ("Passoverride", false);
    EXPECT_TRUE (MessagePump::runUntil ([&] { return secondBox->getText() == "Passoverride" && secondBox->getSelectedId() == 9; }));
}
