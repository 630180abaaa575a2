#include "PluginProcessor.h"

#include "editor/PluginEditor.h"

namespace
{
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

//==============================================================================
int KrelmoxAudioProcessor::getNumPrograms() { return programNames.size(); }

int KrelmoxAudioProcessor::getCurrentProgram()
{
    return juce::jmax (0, programNames.indexOf (presetName.toString()));
}

void KrelmoxAudioProcessor::setCurrentProgram (int index)
{
    // Out of range gives the empty name, which loads nothing.
    loadPreset (programNames[index], false);
}

const juce::String KrelmoxAudioProcessor::getProgramName (int index) { return programNames[index]; }

void KrelmoxAudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void KrelmoxAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto xml = apvts.copyState().createXml();
    xml->setAttribute ("Preset", presetName.toString());
    xml->setAttribute ("FirstLoad", loadInitOnFirstPrepare ? 1 : 0);
    xml->setAttribute ("WindowSize", windowSize.load());
    copyXmlToBinary (*xml, destData);
}

void KrelmoxAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A block that is no XML at all leaves everything as it was, name and flag included.
    auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr)
        return;

    const auto savedName = xml->getStringAttribute ("Preset");

    // The window keeps the width of this instance's last editor.
    xml->removeAttribute ("WindowSize");

    if (xml->hasAttribute ("Preset") && xml->hasAttribute ("FirstLoad"))
    {
        loadInitOnFirstPrepare = xml->getBoolAttribute ("FirstLoad");
        xml->removeAttribute ("FirstLoad");
    }
    else
    {
        loadInitOnFirstPrepare = false;
    }

    xml->removeAttribute ("Preset");

    if (xml->hasTagName (apvts.state.getType().toString()))
        apvts.replaceState (juce::ValueTree::fromXml (*xml));

    // After the replacement, whose parameter changes may have marked the old name.
    parameterChangePending = false;
    presetName = savedName;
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
