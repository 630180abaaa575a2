#pragma once

#include "processor/PluginProcessor.h"

/** Turns off the processor's shortcuts that keep coefficients while their controls stay
    put, so every coefficient is derived again on every sample: the plain chain that the
    fast one must match bit for bit, and the reference its speed is measured against. */
namespace PlainChain
{
    namespace Detail
    {
        // Reach the protected switches without widening the classes' interfaces.
        struct Decimation : Tarvel::Decimation<float>
        {
            static void use (Tarvel::Decimation<float>& block) { block.*(&Decimation::skipUnchangedCutoffs) = false; }
        };

        struct Bitcrush : Tarvel::Bitcrush<float>
        {
            static void use (Tarvel::Bitcrush<float>& block) { block.*(&Bitcrush::reuseUnchangedLevels) = false; }
        };

        struct Processor : KrelmoxAudioProcessor
        {
            static void use (KrelmoxAudioProcessor& processor) { processor.*(&Processor::readRestingAmountsOnce) = false; }
        };
    } // namespace Detail

    inline void recomputeEveryCoefficient (KrelmoxAudioProcessor& processor)
    {
        Detail::Decimation::use (processor.decimation);
        Detail::Bitcrush::use (processor.bitcrush);
        Detail::Processor::use (processor);
    }
} // namespace PlainChain
