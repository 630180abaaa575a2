#pragma once

#include <vector>

namespace Tarvel
{
/** One block of audio that a DSP block processes in place.

    It does not own the samples: every channel pointer must point at numSamples
    samples that stay valid while the block is processed.
*/
template <typename SampleType>
struct AudioBufferInfo
{
    std::vector<SampleType*> channelPointers;
    int numSamples = 0;
};
} // namespace Tarvel
