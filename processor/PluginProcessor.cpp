#include "PluginProcessor.h"

#include "editor/PluginEditor.h"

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

    windowSize = 555;
}

KrelmoxAudioProcessor::~KrelmoxAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout KrelmoxAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    auto add = [&layout] (const char* id, const char* name, float minimum, float maximum, float interval, float skew, float defaultValue)
    {
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID (id, 1),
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

const juce::String KrelmoxAudioProcessor::getName() const { return "Zorvane"; }

void KrelmoxAudioProcessor::prepareToPlay (double, int) {}

void KrelmoxAudioProcessor::releaseResources() {}

void KrelmoxAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

double KrelmoxAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool KrelmoxAudioProcessor::acceptsMidi() const { return false; }
bool KrelmoxAudioProcessor::producesMidi() const { return false; }
bool KrelmoxAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* KrelmoxAudioProcessor::createEditor()
{
    return new KrelmoxAudioProcessorEditor (*this, apvts);
}

bool KrelmoxAudioProcessor::hasEditor() const { return true; }

int KrelmoxAudioProcessor::getNumPrograms() { return 1; }
int KrelmoxAudioProcessor::getCurrentProgram() { return 0; }
void KrelmoxAudioProcessor::setCurrentProgram (int) {}
const juce::String KrelmoxAudioProcessor::getProgramName (int) { return {}; }
void KrelmoxAudioProcessor::changeProgramName (int, const juce::String&) {}

void KrelmoxAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void KrelmoxAudioProcessor::setStateInformation (const void*, int) {}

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
