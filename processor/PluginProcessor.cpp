#include "PluginProcessor.h"

#include "FiniteFloatParameter.h"
#include "MessageThreadGuard.h"
#include "MessageThreadStandIn.h"

#include "editor/PluginEditor.h"
#include "processor/StateXml.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The attributes a state block carries besides the parameter state, in written order.
    const juce::Identifier presetKey ("Preset"), firstLoadKey ("FirstLoad"), windowSizeKey ("WindowSize");

    // The factory presets in menu order; each is also the file name of its resource.
    const char* const topLevelPresets[] = { "Init" };

    const char* const factorySubmenuPresets[] = {
        "10-bit Commandments",
        "Crisp Haremonics",
        "Cyber Hop",
        "Eggsorcism",
        "Holy Crunch",
        "Hop-ocalypse",
        "Parallel Saviour Squash",
        "Passoverride",
        "Resurreggtion",
        "Vintage Sampler Eggulator",
    };
}

KrelmoxAudioProcessor::KrelmoxAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Krelmox", createParameterLayout())
{
    sRateParameter = apvts.getRawParameterValue ("sRate");
    rangeParameter = apvts.getRawParameterValue ("range");
    bitsParameter = apvts.getRawParameterValue ("bits");
    envParameter = apvts.getRawParameterValue ("env");
    mixParameter = apvts.getRawParameterValue ("mix");

    openSettings();

    const auto factoryPresetMenu = createFactoryMenu();
    setupPresets (&apvts, "Zorvane", ".zorvanePreset", getParameters(), factoryPresetMenu, programNames.size());

    const juce::NormalisableRange<float> normalised (0.0f, 1.0f);
    randomiser = std::make_unique<RandomiseParameters> (apvts,
                                                        std::vector<RandomiseParameters::ParamSettings> {
                                                            { "sRate", normalised },
                                                            { "range", normalised },
                                                            { "bits", normalised },
                                                            { "env", normalised },
                                                        });

    windowSize = 555;
}

KrelmoxAudioProcessor::~KrelmoxAudioProcessor()
{
   #if JUCE_LINUX || JUCE_BSD
    // A host may let go of the processor on a thread of its own; X's handlers change on
    // the message thread only.
    if (xErrorFilter.has_value() && juce::MessageManager::getInstanceWithoutCreating() != nullptr
        && ! juce::MessageManager::existsAndIsLockedByCurrentThread())
    {
        const juce::MessageManagerLock lock;
        xErrorFilter.reset();
    }
   #endif
}

juce::AudioProcessorValueTreeState::ParameterLayout KrelmoxAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    auto add = [&layout] (const char* id, const char* name, float minimum, float maximum, float interval, float skew, float defaultValue)
    {
        layout.add (std::make_unique<FiniteFloatParameter> (juce::ParameterID (id, 1),
                                                            name,
                                                            juce::NormalisableRange<float> (minimum, maximum, interval, skew),
                                                            defaultValue));
    };

    add ("sRate", "Sample Rate", 20.0f, 48000.0f, 1.0f, 1.0f, 48000.0f);
    add ("bits", "Bits", 1.0f, 16.0f, 0.1f, 0.9f, 16.0f);
    add ("env", "Envelope", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f);
    add ("range", "Range Boost", 0.0f, 100.0f, 1.0f, 1.0f, 0.0f);
    add ("mix", "Mix", 0.0f, 100.0f, 1.0f, 1.0f, 100.0f);

    return layout;
}

juce::PropertiesFile::Options KrelmoxAudioProcessor::makeSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Krelmox";
    options.filenameSuffix = ".settings";
    options.folderName = "Krelmox";
    options.osxLibrarySubFolder = "Application Support/Ondrel Audio";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = true;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 100;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

juce::File KrelmoxAudioProcessor::getSettingsFile()
{
    const auto options = makeSettingsOptions();

   #if JUCE_LINUX || JUCE_BSD
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (options.folderName)
        .getChildFile (options.applicationName + options.filenameSuffix);
   #else
    return options.getDefaultFile();
   #endif
}

void KrelmoxAudioProcessor::openSettings()
{
    settings = std::make_shared<juce::PropertiesFile> (getSettingsFile(), makeSettingsOptions());

    // Both tests look at the same snapshot, taken before either key is written.
    const auto existing = settings->getAllProperties();

    if (! existing.containsKey ("VisualiserFrameRate"))
        settings->setValue ("VisualiserFrameRate", "20FPS");

    if (! existing.containsKey ("EnableVisualiser"))
        settings->setValue ("EnableVisualiser", "Enabled");
}

juce::PopupMenu KrelmoxAudioProcessor::createFactoryMenu()
{
    juce::PopupMenu menu;

    for (auto* name : topLevelPresets)
    {
        programNames.add (name);
        menu.addItem (programNames.size(), name);
    }

    juce::PopupMenu factorySubmenu;

    for (auto* name : factorySubmenuPresets)
    {
        programNames.add (name);
        factorySubmenu.addItem (programNames.size(), name);
    }

    menu.addSubMenu ("Factory Presets", factorySubmenu);
    return menu;
}

const juce::String KrelmoxAudioProcessor::getName() const { return "Zorvane"; }

//==============================================================================
namespace
{
    /** A value clamped to a control's range as the control clamps it. */
    float clampedTo (const Tarvel::ModulationParameter<float>& parameter, float value)
    {
        return std::clamp (value, parameter.minimum, parameter.maximum);
    }

    /** Larger input is no audio but a fault: 120 dB over full scale, and far from the
        magnitude whose square overflows the RMS detectors. */
    constexpr float largestInputMagnitude = 1.0e6f;

    /** A sample that is not a number, infinite or too large would stay in the filters,
        holds and detectors for good; the whole chain takes it as silence instead. */
    void silenceHostileSamples (float* samples, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] = std::abs (samples[i]) <= largestInputMagnitude ? samples[i] : 0.0f;
    }

    /** What the editor shows of a control: channel 0's value at the last sample. */
    float shownValue (const Tarvel::ModulationParameter<float>& parameter)
    {
        return clampedTo (parameter, parameter.lastValues.front());
    }

    /** The samples after which no channel of the control ramps any more, so that every
        read gives its target: all of them when it has modulators. */
    int rampingSamples (const Tarvel::ModulationParameter<float>& parameter, std::size_t numChannels, int numSamples)
    {
        if (! parameter.modulators.empty())
            return numSamples;

        std::uint32_t longest = 0;

        for (std::size_t c = 0; c < numChannels; ++c)
            longest = std::max (longest, parameter.values[c].countdown);

        return (int) std::min (longest, (std::uint32_t) std::max (0, numSamples));
    }

    float restingValue (const Tarvel::ModulationParameter<float>& parameter, std::size_t channel)
    {
        return clampedTo (parameter, parameter.values[channel].targetValue);
    }

    /** What reading a resting control on every sample would have left behind. */
    void settleLastValues (Tarvel::ModulationParameter<float>& parameter, std::size_t numChannels)
    {
        for (std::size_t c = 0; c < numChannels; ++c)
            parameter.lastValues[c] = parameter.values[c].targetValue;
    }
}

void KrelmoxAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    if (loadInitOnFirstPrepare)
    {
        const MessageThreadGuard guard;
        loadPreset ("Init", false);
    }

    loadInitOnFirstPrepare = false;

    const auto numChannels = getTotalNumOutputChannels();
    const auto maximumBlockSize = juce::jmax (0, samplesPerBlock);

    bitcrush.setup (sampleRate, maximumBlockSize, numChannels, 0);
    decimation.setup (sampleRate, maximumBlockSize, numChannels, 0);
    mix.setup (sampleRate, maximumBlockSize, numChannels, 0);

    using Level = juce::dsp::BallisticsFilterLevelCalculationType;

    struct DetectorSettings
    {
        juce::dsp::BallisticsFilter<float>& detector;
        float attackMs, releaseMs;
        Level level;
    };

    const DetectorSettings detectors[] = {
        { rangeDetector, 0.1f, 280.0f, Level::peak },
        { inputDetector, 0.1f, 280.0f, Level::RMS },
        { envDetector, 0.1f, 280.0f, Level::RMS },
        { differenceDetector, 10.0f, 50.0f, Level::peak },
    };

    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) maximumBlockSize, (juce::uint32) numChannels };

    for (const auto& d : detectors)
    {
        d.detector.prepare (spec);
        d.detector.setAttackTime (d.attackMs);
        d.detector.setReleaseTime (d.releaseMs);
        d.detector.setLevelCalculationType (d.level);
    }

    inputEnvelope.resize ((std::size_t) maximumBlockSize, 0.0f);

    for (auto* amount : { &rangeAmount, &envAmount })
    {
        amount->setup (sampleRate, numChannels, 0.0f, 0.01f, 0, 1.0f);
        amount->minimum = 0.0f;
        amount->maximum = 1.0f;
    }

    if (dryCopy.getNumChannels() != numChannels || dryCopy.getNumSamples() != maximumBlockSize)
        dryCopy.setSize (numChannels, maximumBlockSize);

    // So that filling it on the audio thread never allocates.
    bufferInfo.channelPointers.reserve ((std::size_t) numChannels);

    preparedChannels = numChannels;
    preparedBlockSize = maximumBlockSize;
}

void KrelmoxAudioProcessor::releaseResources() {}

void KrelmoxAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // Everything is sized for the prepared channels and block size. A host that sends
    // more gets its extra channels left alone and a long block run in slices, as if
    // it had sent them one after the other.
    const auto numChannels = juce::jmin (buffer.getNumChannels(), preparedChannels);
    const auto numSamples = buffer.getNumSamples();

    if (numChannels < 1 || (numSamples > 0 && preparedBlockSize < 1))
        return;

    // A block without samples still makes one pass: it sets the targets and
    // publishes the stage values again.
    auto start = 0;

    do
    {
        const auto length = juce::jmin (numSamples - start, preparedBlockSize);
        processSlice (buffer, numChannels, start, length);
        start += length;
    } while (start < numSamples);
}

void KrelmoxAudioProcessor::processSlice (juce::AudioBuffer<float>& buffer, int numChannels, int startSample, int numSamples)
{
    bufferInfo.channelPointers.clear();

    for (int c = 0; c < numChannels; ++c)
    {
        auto* samples = buffer.getWritePointer (c) + startSample;
        silenceHostileSamples (samples, numSamples);
        mix.dryBuffer.copyFrom (c, 0, samples, numSamples);
        dryCopy.copyFrom (c, 0, samples, numSamples);
        bufferInfo.channelPointers.push_back (samples);
    }

    bufferInfo.numSamples = numSamples;

    runDecimation();
    detectInputEnvelope();
    runRangeBoost();
    runBitcrush();
    runEnvelope();
    runMix();
    meterDifference();
}

void KrelmoxAudioProcessor::runDecimation()
{
    const auto rate = sRateParameter->load();

    // The pre-filter blend is fed the rate too: its range clamps it to 1, so the hold
    // always takes the fully filtered signal. The post-filter runs but is never heard.
    decimation.rate.setParameterValue (rate, {});
    decimation.preFilterBlend.setParameterValue (rate, {});
    decimation.postFilterBlend.setParameterValue (0.0f, {});
    decimation.processAudio (bufferInfo);

    decimRateShown = shownValue (decimation.rate);
}

void KrelmoxAudioProcessor::detectInputEnvelope()
{
    const auto& channels = bufferInfo.channelPointers;

    for (int i = 0; i < bufferInfo.numSamples; ++i)
    {
        auto largest = 0.0;

        for (std::size_t c = 0; c < channels.size(); ++c)
            largest = juce::jmax (largest, (double) inputDetector.processSample ((int) c, channels[c][i]));

        inputEnvelope[(std::size_t) i] = (float) largest;
    }
}

void KrelmoxAudioProcessor::runRangeBoost()
{
    const auto& channels = bufferInfo.channelPointers;

    rangeAmount.setParameterValue (rangeParameter->load() / 100.0f, {});
    const auto rampEnd = useShortcuts ? rampingSamples (rangeAmount, channels.size(), bufferInfo.numSamples) : bufferInfo.numSamples;

    for (int i = 0; i < bufferInfo.numSamples; ++i)
    {
        const auto resting = i >= rampEnd;

        // The detector follows the true signal; only the envelope it yields is
        // floored, which caps the gain at 10.
        auto envelope = 0.0;

        for (std::size_t c = 0; c < channels.size(); ++c)
            envelope = juce::jmax (envelope, juce::jmax (0.1, (double) rangeDetector.processSample ((int) c, channels[c][i])));

        for (std::size_t c = 0; c < channels.size(); ++c)
        {
            const auto amount = (double) (resting ? restingValue (rangeAmount, c) : rangeAmount.getNextModulatedParameterValue ((int) c, i));
            auto& x = channels[c][i];
            x = (float) ((double) x * ((1.0 / envelope) * amount + (1.0 - amount)));
        }
    }

    if (rampEnd < bufferInfo.numSamples)
        settleLastValues (rangeAmount, channels.size());

    rangeShown = shownValue (rangeAmount) * 100.0f;
}

void KrelmoxAudioProcessor::runBitcrush()
{
    bitcrush.bitDepth.setParameterValue (bitsParameter->load(), {});
    bitcrush.processAudio (bufferInfo);

    bitsShown = shownValue (bitcrush.bitDepth);
}

void KrelmoxAudioProcessor::runEnvelope()
{
    const auto& channels = bufferInfo.channelPointers;

    envAmount.setParameterValue (envParameter->load() / 100.0f, {});
    const auto rampEnd = useShortcuts ? rampingSamples (envAmount, channels.size(), bufferInfo.numSamples) : bufferInfo.numSamples;

    for (int i = 0; i < bufferInfo.numSamples; ++i)
    {
        const auto resting = i >= rampEnd;

        auto envelope = 0.0;

        for (std::size_t c = 0; c < channels.size(); ++c)
            envelope = juce::jmax (envelope, (double) envDetector.processSample ((int) c, channels[c][i]));

        const auto inputLevel = (double) inputEnvelope[(std::size_t) i];

        // Only a signal louder than before Range Boost is pulled back; the amount's
        // ramp advances on every sample either way.
        if (envelope > inputLevel)
        {
            for (std::size_t c = 0; c < channels.size(); ++c)
            {
                const auto amount = (double) (resting ? restingValue (envAmount, c) : envAmount.getNextModulatedParameterValue ((int) c, i));
                auto& x = channels[c][i];
                x = (float) ((double) x * ((inputLevel / envelope) * amount + (1.0 - amount)));
            }
        }
        else if (! resting)
        {
            for (std::size_t c = 0; c < channels.size(); ++c)
                envAmount.getNextModulatedParameterValue ((int) c, i);
        }
    }

    if (rampEnd < bufferInfo.numSamples)
        settleLastValues (envAmount, channels.size());

    envShown = shownValue (envAmount) * 100.0f;
}

void KrelmoxAudioProcessor::runMix()
{
    mix.mixAmount.setParameterValue (mixParameter->load(), {});
    mix.processAudio (bufferInfo);

    mixShown = shownValue (mix.mixAmount);
}

void KrelmoxAudioProcessor::meterDifference()
{
    const auto& channels = bufferInfo.channelPointers;
    const auto numChannels = (float) channels.size();

    for (int i = 0; i < bufferInfo.numSamples; ++i)
    {
        auto sum = 0.0;

        for (std::size_t c = 0; c < channels.size(); ++c)
        {
            // Differences up to 0.05 count as none.
            const auto difference = std::abs (channels[c][i] - dryCopy.getSample ((int) c, i));

            if (difference > 0.05f)
                sum += (double) difference;
        }

        const auto level = (float) (sum / (double) numChannels);

        // One detector channel serves the mean of all of them. Nothing else is published
        // through this value, so a store that orders nothing suffices; a fenced one per
        // sample would cost more than the detector.
        differenceLevel.store (differenceDetector.processSample (0, level), std::memory_order_relaxed);
    }
}

double KrelmoxAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool KrelmoxAudioProcessor::acceptsMidi() const { return false; }
bool KrelmoxAudioProcessor::producesMidi() const { return false; }
bool KrelmoxAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* KrelmoxAudioProcessor::createEditor()
{
    // Hosts may have put a handler of their own in the filter's place since the last one.
    if (! xErrorFilter.has_value())
        xErrorFilter.emplace();

    (*xErrorFilter)->putOnTop();

    return new KrelmoxAudioProcessorEditor (*this, apvts);
}

bool KrelmoxAudioProcessor::hasEditor() const { return true; }

//==============================================================================
int KrelmoxAudioProcessor::getNumPrograms() { return programNames.size(); }

int KrelmoxAudioProcessor::getCurrentProgram()
{
    const MessageThreadGuard guard;
    return juce::jmax (0, programNames.indexOf (presetName.toString()));
}

void KrelmoxAudioProcessor::setCurrentProgram (int index)
{
    // Out of range gives the empty name, which loads nothing.
    const MessageThreadStandIn standIn;
    loadPreset (programNames[index], false);
}

const juce::String KrelmoxAudioProcessor::getProgramName (int index) { return programNames[index]; }

void KrelmoxAudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void KrelmoxAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const MessageThreadGuard guard;
    copyXmlToBinary (*createStateXml (apvts.copyState()), destData);
}

std::unique_ptr<juce::XmlElement> KrelmoxAudioProcessor::createStateXml (const juce::ValueTree& parameterState) const
{
    auto xml = OndrelPresets::createStateXml (parameterState);

    // A name can come from a file name, which may hold characters that XML cannot carry;
    // written as they are, they would make the whole block unreadable.
    xml->setAttribute (presetKey, StateXml::withXmlCharactersOnly (presetName.toString()));
    xml->setAttribute (firstLoadKey, loadInitOnFirstPrepare ? 1 : 0);
    xml->setAttribute (windowSizeKey, windowSize.load());
    return xml;
}

void KrelmoxAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const MessageThreadGuard guard;

    // A block that is no XML at all leaves everything as it was, name and flag included.
    auto tree = StateXml::parseStateBlock (data, sizeInBytes);

    if (! tree.isValid())
        return;

    const auto savedName = tree[presetKey].toString();

    // The window keeps the width of this instance's last editor.
    tree.removeProperty (windowSizeKey, nullptr);

    auto firstLoad = false;

    if (tree.hasProperty (presetKey) && tree.hasProperty (firstLoadKey))
    {
        // As JUCE reads a boolean attribute: by its first character after white space.
        const auto first = tree[firstLoadKey].toString().trimStart()[0];
        firstLoad = juce::String ("1tyTY").containsChar (first) && first != 0;
        tree.removeProperty (firstLoadKey, nullptr);
    }

    tree.removeProperty (presetKey, nullptr);

    // A state that would not read back once written is refused as a whole, as a block
    // that is no XML is.
    if (isStateTree (tree) && ! replaceStateFrom (tree))
        return;

    loadInitOnFirstPrepare = firstLoad;

    // After the replacement, whose parameter changes may have marked the old name.
    restorePresetName (savedName);
}

//==============================================================================
void KrelmoxAudioProcessor::loadPreset (juce::String name, bool isUserPreset)
{
    OndrelPresets::loadPreset (name, isUserPreset);
}

void KrelmoxAudioProcessor::savePreset (juce::Component& parent)
{
    OndrelPresets::savePreset (parent);
}

bool KrelmoxAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return output == layouts.getMainInputChannelSet();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KrelmoxAudioProcessor();
}
