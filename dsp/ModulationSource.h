#pragma once

namespace Tarvel
{
/** Something that produces a modulation signal for a ModulationParameter. */
template <typename SampleType>
class ModulationSource
{
public:
    virtual ~ModulationSource() = default;

    /** The output for the sample at this index within the current block. */
    virtual SampleType getModulationValue (int sampleIndex) = 0;
};
} // namespace Tarvel
