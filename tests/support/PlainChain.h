#pragma once

#include "dsp/Bitcrush.h"
#include "dsp/Decimation.h"
#include "dsp/Mix.h"

/** The one place that turns off the shortcuts by which the audio path keeps what its
    controls did not change, so every coefficient is derived again on every sample: the
    plain chain that the fast one must match bit for bit, and the reference its speed is
    measured against. Needs only the DSP blocks, so the DSP tests can use it too. */
namespace PlainChain
{
    namespace Detail
    {
        // Reach the protected switches without widening the classes' interfaces.
        struct Decimation : Tarvel::Decimation<float>
        {
            static void use (Tarvel::Decimation<float>& block) { block.*(&Decimation::useShortcuts) = false; }
        };

        struct Bitcrush : Tarvel::Bitcrush<float>
        {
            static void use (Tarvel::Bitcrush<float>& block) { block.*(&Bitcrush::useShortcuts) = false; }
        };

        struct Mix : Tarvel::Mix<float>
        {
            static void use (Tarvel::Mix<float>& block) { block.*(&Mix::useShortcuts) = false; }
        };

        template <typename Processor>
        struct Chain : Processor
        {
            static void use (Processor& processor) { processor.*(&Chain::useShortcuts) = false; }
        };
    } // namespace Detail

    inline void recomputeEveryCoefficient (Tarvel::Decimation<float>& block) { Detail::Decimation::use (block); }
    inline void recomputeEveryCoefficient (Tarvel::Bitcrush<float>& block) { Detail::Bitcrush::use (block); }
    inline void recomputeEveryCoefficient (Tarvel::Mix<float>& block) { Detail::Mix::use (block); }

    /** The processor's whole chain: its blocks and its own amounts. A template, so that
        this header needs no processor. */
    template <typename Processor>
    void recomputeEveryCoefficient (Processor& processor)
    {
        recomputeEveryCoefficient (processor.decimation);
        recomputeEveryCoefficient (processor.bitcrush);
        recomputeEveryCoefficient (processor.mix);
        Detail::Chain<Processor>::use (processor);
    }
} // namespace PlainChain
