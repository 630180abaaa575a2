#pragma once

#include "dsp/Bitcrush.h"
#include "dsp/Decimation.h"
#include "dsp/Mix.h"
#include "editor/XErrorFilter.h"
#include "processor/OndrelPresets.h"
#include "processor/RandomiseParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

/** The host-facing processor of Zorvane: buses, parameters, the values published
    for the editor, the settings file, the host programs and state; its second base
    manages the presets.
*/
class KrelmoxAudioProcessor : public juce::AudioProcessor,
                              public OndrelPresets
{
public:
    KrelmoxAudioProcessor();
    ~KrelmoxAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void loadPreset (juce::String name, bool isUserPreset) override;
    void savePreset (juce::Component& parent) override;

    /** The settings file: a visible folder in the home directory on Linux would be
        rude, so there it lives under the XDG configuration folder. */
    static juce::PropertiesFile::Options makeSettingsOptions();
    static juce::File getSettingsFile();

    juce::StringArray programNames;
    bool loadInitOnFirstPrepare = true;
    std::unique_ptr<RandomiseParameters> randomiser;

    std::atomic<int> windowSize;

    // Written by the audio thread, polled by the editor.
    std::atomic<float> differenceLevel { 0.0f };
    std::atomic<float> decimRateShown { 48000.0f };
    std::atomic<float>* sRateParameter = nullptr;
    std::atomic<float> rangeShown { 0.0f };
    std::atomic<float>* rangeParameter = nullptr;
    std::atomic<float> bitsShown { 16.0f };
    std::atomic<float>* bitsParameter = nullptr;
    std::atomic<float> envShown { 0.0f };
    std::atomic<float>* envParameter = nullptr;
    std::atomic<float> mixShown { 100.0f };
    std::atomic<float>* mixParameter = nullptr;

    std::shared_ptr<juce::PropertiesFile> settings;

    juce::AudioProcessorValueTreeState apvts;

    // The audio path: sized by prepareToPlay, run by processBlock.
    Tarvel::Decimation<float> decimation;
    Tarvel::Bitcrush<float> bitcrush;
    Tarvel::AudioBufferInfo<float> bufferInfo;
    juce::dsp::BallisticsFilter<float> rangeDetector;
    juce::dsp::BallisticsFilter<float> inputDetector;
    juce::dsp::BallisticsFilter<float> envDetector;
    juce::dsp::BallisticsFilter<float> differenceDetector;
    std::vector<float> inputEnvelope;
    Tarvel::ModulationParameter<float> rangeAmount;
    Tarvel::ModulationParameter<float> envAmount;
    Tarvel::Mix<float> mix;
    juce::AudioBuffer<float> dryCopy;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

protected:
    /** The parameter state with the preset name, the first-load flag and the window
        width, as a host state block carries it. */
    std::unique_ptr<juce::XmlElement> createStateXml (const juce::ValueTree& parameterState) const override;

    /** An amount that does not ramp gives its target on every sample, so from the sample
        where its ramp ends it is read once per block. Off only to compare against the
        plain path. */
    bool useShortcuts = true;

private:
    // The stages of one pass, in chain order, each over the block in bufferInfo.
    void processSlice (juce::AudioBuffer<float>& buffer, int numChannels, int startSample, int numSamples);
    void runDecimation();
    void detectInputEnvelope();
    void runRangeBoost();
    void runBitcrush();
    void runEnvelope();
    void runMix();
    void meterDifference();

    // What the last preparation sized everything for; a block never exceeds it.
    int preparedChannels = 0;
    int preparedBlockSize = 0;

    void openSettings();
    juce::PopupMenu createFactoryMenu();

    // From the first editor on, X errors of the plug-in's windows stay the plug-in's, until
    // the instance is gone: a window's last requests come after its editor has gone.
    std::optional<juce::SharedResourcePointer<XErrorFilter>> xErrorFilter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KrelmoxAudioProcessor)
};
