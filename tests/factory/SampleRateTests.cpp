// Whatever sample rate a host sets up, the component activates and processes
// well-defined audio: a rate it cannot work at is planned as the nearest one
// it supports (not a number as 48 kHz), and the latency of that plan is
// reported from setupProcessing on. In the sanitizer build this runs with
// UndefinedBehaviorSanitizer watching every conversion and shift on the way.

#include "ExpectedIdentity.h"
#include "ModuleLoader.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace brasko::factorytest
{
using namespace Steinberg;

namespace
{
constexpr int blockSize = 512;
constexpr float ceiling = 0.96605086f;

struct RateCase
{
    const char* name;
    double rate;
    uint32 latency; // of the rate the chain is planned for
};

// The component, set up and active at one rate, processing 32-bit stereo.
class ActiveComponent
{
public:
    ActiveComponent (IPluginFactory& factory, double rate)
    {
        void* object = nullptr;

        if (factory.createInstance (reinterpret_cast<FIDString> (componentCid), Vst::IComponent_iid, &object) != kResultOk)
            return;

        component = static_cast<Vst::IComponent*> (object);
        component->queryInterface (Vst::IAudioProcessor_iid, reinterpret_cast<void**> (&processor));

        if (processor == nullptr || component->initialize (nullptr) != kResultOk)
            return;

        // A host activates the buses it uses before activating the component.
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, rate };
        ready = component->activateBus (Vst::kAudio, Vst::kInput, 0, true) == kResultOk
             && component->activateBus (Vst::kAudio, Vst::kOutput, 0, true) == kResultOk
             && processor->setupProcessing (setup) == kResultOk;

        // What a host that asks before activating is told.
        latencyAfterSetup = processor->getLatencySamples();

        ready = ready
             && component->setActive (true) == kResultOk
             && processor->setProcessing (true) == kResultOk;
    }

    ~ActiveComponent()
    {
        if (processor != nullptr)
        {
            processor->setProcessing (false);
            component->setActive (false);
            component->terminate();
            processor->release();
        }

        if (component != nullptr)
            component->release();
    }

    // Processes one block of stereo input into the stereo output.
    tresult process (std::vector<float> (&in)[2], std::vector<float> (&out)[2])
    {
        float* inChannels[] { in[0].data(), in[1].data() };
        float* outChannels[] { out[0].data(), out[1].data() };
        Vst::AudioBusBuffers inputs {}, outputs {};
        inputs.numChannels = outputs.numChannels = 2;
        inputs.channelBuffers32 = inChannels;
        outputs.channelBuffers32 = outChannels;

        Vst::ProcessData data {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = blockSize;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputs;
        data.outputs = &outputs;
        return processor->process (data);
    }

    bool ready = false;
    uint32 latencyAfterSetup = 0;
    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
};
} // namespace

TEST (HostSampleRates, EveryRateAHostCanSetUpProcessesWellDefinedAudio)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const RateCase cases[] {
        { "48 kHz", 48000.0, 113 }, { "768 kHz", 768000.0, 560 },
        { "negative", -48000.0, 73 }, { "zero", 0.0, 73 }, { "minus infinity", -inf, 73 }, { "1 Hz", 1.0, 73 },
        { "infinity", inf, 560 }, { "1e12", 1.0e12, 560 }, { "not a number", std::numeric_limits<double>::quiet_NaN(), 113 },
    };

    ASSERT_TRUE (sharedModule().isReady()) << sharedModule().getError();
    auto* factory = sharedModule().getFactory();
    ASSERT_NE (factory, nullptr);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        float loudest = 0.0f;
        bool finite = true;

        {
            ActiveComponent active (*factory, c.rate);
            ASSERT_TRUE (active.ready);
            EXPECT_EQ (active.latencyAfterSetup, c.latency);
            EXPECT_EQ (active.processor->getLatencySamples(), c.latency);

            std::vector<float> in[2], out[2];
            uint32 seed = 1;

            for (int ch = 0; ch < 2; ++ch)
            {
                in[ch].resize (blockSize);
                out[ch].assign (blockSize, 0.0f);
            }

            for (int block = 0; block < 8; ++block)
            {
                for (auto& channel : in)
                    for (auto& x : channel)
                        x = (float) ((seed = seed * 1664525u + 1013904223u) >> 8) / (float) (1u << 24) * 4.0f - 2.0f;

                ASSERT_EQ (active.process (in, out), kResultTrue);

                for (const auto& channel : out)
                    for (const float x : channel)
                    {
                        finite = finite && std::isfinite (x);
                        loudest = std::max (loudest, std::abs (x));
                    }
            }
        }

        EXPECT_TRUE (finite);
        EXPECT_LE (loudest, ceiling);
        EXPECT_GT (loudest, 0.5f) << "the chain processed the noise";
    }

    EXPECT_EQ (factory->release(), 0u);
}
} // namespace brasko::factorytest
