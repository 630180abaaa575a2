#pragma once

// Small preset folders built on disk inside the test's temporary HOME.

#include "processor/PluginProcessor.h"
#include "support/FactoryPrograms.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace PresetFixtures
{
    /** The five parameter values in parameter units, in the order of a preset file. */
    struct Values
    {
        float bits, env, mix, range, sRate;

        bool operator== (const Values& other) const
        {
            return bits == other.bits && env == other.env && mix == other.mix && range == other.range && sRate == other.sRate;
        }

        bool operator!= (const Values& other) const { return ! operator== (other); }
    };

    inline std::ostream& operator<< (std::ostream& out, const Values& v)
    {
        return out << "{bits " << v.bits << ", env " << v.env << ", mix " << v.mix << ", range " << v.range << ", sRate " << v.sRate << "}";
    }

    inline Values valuesOf (KrelmoxAudioProcessor& processor)
    {
        auto value = [&] (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); };
        return { value ("bits"), value ("env"), value ("mix"), value ("range"), value ("sRate") };
    }

    /** Moves every parameter away from both its default and the factory presets, so a
        load that did nothing is told apart from one that loaded. */
    inline void setOddValues (KrelmoxAudioProcessor& processor)
    {
        auto set = [&] (const char* id, float v)
        {
            auto* p = processor.apvts.getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (v));
        };

        set ("bits", 3.3f);
        set ("env", 7.0f);
        set ("mix", 33.0f);
        set ("range", 11.0f);
        set ("sRate", 4321.0f);
    }

    /** The values a factory program sets. */
    inline Values valuesOf (const FactoryPrograms::Program& p)
    {
        return { p.bits, p.env, p.mix, p.range, p.sRate };
    }

    inline const Values oddValues { 3.3f, 7.0f, 33.0f, 11.0f, 4321.0f };

    /** Hands the block to a processor whose values, name and first-load flag were all
        moved, and expects none of them to change: what a block that cannot be read must do. */
    inline void expectRestoreChangesNothing (const juce::MemoryBlock& block)
    {
        KrelmoxAudioProcessor processor;
        setOddValues (processor);
        processor.presetName = "Before";
        processor.loadInitOnFirstPrepare = true;

        processor.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (valuesOf (processor), oddValues);
        EXPECT_EQ (processor.presetName.toString(), "Before");
        EXPECT_TRUE (processor.loadInitOnFirstPrepare);
    }

    /** The state block of a new processor after it loaded the factory preset named. */
    inline juce::MemoryBlock stateAfterLoading (const juce::String& factoryPreset)
    {
        KrelmoxAudioProcessor source;
        source.loadPreset (factoryPreset, false);

        juce::MemoryBlock block;
        source.getStateInformation (block);
        return block;
    }

    inline juce::File documents() { return juce::File ("~/Documents"); }
    inline juce::File productFolder() { return documents().getChildFile ("Ondrel Audio/Zorvane"); }
    inline juce::File userPresets() { return productFolder().getChildFile ("User Presets"); }

    /** A preset file as the plug-in writes one, with the root tag given. */
    inline juce::String presetText (const Values& v, const juce::String& rootTag = "Krelmox")
    {
        auto value = [] (float x) { return juce::var ((double) x).toString(); };

        juce::XmlElement root (rootTag);

        auto add = [&] (const char* id, float x)
        {
            auto* param = root.createNewChildElement ("PARAM");
            param->setAttribute ("id", id);
            param->setAttribute ("value", value (x));
        };

        add ("bits", v.bits);
        add ("env", v.env);
        add ("mix", v.mix);
        add ("range", v.range);
        add ("sRate", v.sRate);
        return root.toString();
    }

    /** A host state block of the given XML text; the length field may claim something else. */
    inline juce::MemoryBlock blockOf (const juce::String& text, std::optional<juce::int32> lengthField = {})
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt (lengthField.value_or ((juce::int32) text.getNumBytesAsUTF8()));
        out << text;
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    /** Writes a file below the user preset folder (relative path, extension included). */
    inline juce::File writeFile (const juce::File& folder, const juce::String& relativePath, const juce::String& text)
    {
        const auto file = folder.getChildFile (relativePath);
        EXPECT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    inline juce::File writePreset (const juce::File& folder, const juce::String& relativePath, const Values& v)
    {
        return writeFile (folder, relativePath + ".zorvanePreset", presetText (v));
    }

    /** A user preset folder with links back into itself, absolute, relative and through
        another link, beside a real file and a real subfolder that has a link up. */
    inline void makeLoopingFolder (const Values& warm, const Values& kick)
    {
        writePreset (userPresets(), "Warm", warm);
        writePreset (userPresets(), "Drums/Kick", kick);

        auto link = [] (const juce::String& relativePath, const juce::String& target)
        {
            EXPECT_TRUE (juce::File::createSymbolicLink (userPresets().getChildFile (relativePath), target, false)) << relativePath;
        };

        link ("Back", userPresets().getFullPathName());
        link ("Here", ".");
        link ("Chain", "Here");
        link ("Drums/Up", "..");
    }

    /** Starts every test without documents or folder settings, also when a whole
        suite runs in one process and so shares one HOME. */
    class CleanHome : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Not with JUCE, whose listing overruns a buffer on a file name that is not
            // UTF-8, which some tests leave behind.
            for (const auto* path : { "~/Documents", "~/Dokumente", "~/.config/user-dirs.dirs" })
            {
                std::error_code ignored;
                std::filesystem::remove_all (juce::File (path).getFullPathName().toStdString(), ignored);
            }
        }
    };

    /** The processor, counting the ticks of its preset timer so that a test can wait for one. */
    struct TickCountingProcessor : public KrelmoxAudioProcessor
    {
        void timerCallback() override
        {
            KrelmoxAudioProcessor::timerCallback();
            ++ticks;
        }

        /** Runs the message loop until the timer has ticked once after this call, and with
            it everything posted before the tick. */
        bool runUntilNextTick()
        {
            const auto before = ticks;
            return MessagePump::runUntil ([this, before] { return ticks > before; });
        }

        int ticks = 0;
    };

    /** Lets the next parameter change count as an edit rather than part of a load. */
    inline void endGracePeriod (KrelmoxAudioProcessor& processor)
    {
        processor.lastLoadMillis = juce::Time::currentTimeMillis() - 1000;
    }
}
