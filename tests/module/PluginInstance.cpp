/*
 * Implements the test host's stream, parameter-change, buffer and instance classes over the VST3
 * SDK interfaces. MemoryStream is a byte vector with a cursor. ParameterChanges holds a fixed
 * array of ParameterQueue objects, and each queue holds a fixed array of points, so filling them
 * never resizes anything. AudioBlock points one ProcessData at vectors it sizes once.
 * PluginInstance creates the component and the controller, initialises and connects them, and in
 * its destructor undoes the same steps in reverse.
 */
#include "PluginInstance.h"

#include "ExpectedIdentity.h"

#include "pluginterfaces/vst/ivstmessage.h"

#include <algorithm>
#include <cstring>

namespace brasko::moduletest
{
using namespace Steinberg;

namespace
{
// Compares the whole TUID byte for byte, so interface ids match exactly or not at all.
bool sameIid (const TUID a, const TUID b)
{
    return std::memcmp (a, b, sizeof (TUID)) == 0;
}

template <typename Interface>
Interface* queryFrom (FUnknown* object, const TUID iid)
{
    void* result = nullptr;

    // A null object or a failed query both give nullptr, so callers can pass a half-built
    // instance's null members; a non-null result holds a reference the caller must release.
    if (object == nullptr || object->queryInterface (iid, &result) != kResultOk)
        return nullptr;

    return static_cast<Interface*> (result);
}

template <typename Interface>
void releaseAndClear (Interface*& object)
{
    // Clearing the pointer makes a second call harmless, as when the destructor meets members that
    // were never set.
    if (object != nullptr)
        object->release();

    object = nullptr;
}
} // namespace

//==============================================================================
tresult PLUGIN_API MemoryStream::queryInterface (const TUID queriedIid, void** obj)
{
    // FUnknown maps to the IBStream base because both bases derive from FUnknown, and a direct
    // cast would be ambiguous.
    if (sameIid (queriedIid, FUnknown_iid) || sameIid (queriedIid, IBStream_iid))
    {
        *obj = static_cast<IBStream*> (this);
        return kResultOk;
    }

    if (sameIid (queriedIid, ISizeableStream_iid))
    {
        *obj = static_cast<ISizeableStream*> (this);
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API MemoryStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    // The cursor may sit past the end after a seek; the min keeps available at zero instead of
    // wrapping. Example: 10 bytes, position 12 gives available 0, count 0, and still kResultOk.
    const auto available = bytes.size() - std::min (position, bytes.size());
    const auto count = numBytes > 0 ? std::min (available, (size_t) numBytes) : 0;

    if (count > 0)
        std::memcpy (buffer, bytes.data() + position, count);

    position += count;

    if (numBytesRead != nullptr)
        *numBytesRead = (int32) count;

    return kResultOk;
}

tresult PLUGIN_API MemoryStream::write (void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytes < 0)
        return kInvalidArgument;

    const auto* source = static_cast<const unsigned char*> (buffer);

    // Writing past the end grows the vector, and resize zero-fills any gap. Example: size 10,
    // position 12, write 4 gives size 16 with bytes 10 and 11 zero.
    if (bytes.size() < position + (size_t) numBytes)
        bytes.resize (position + (size_t) numBytes);

    std::copy (source, source + numBytes, bytes.begin() + (std::ptrdiff_t) position);
    position += (size_t) numBytes;

    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;

    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek (int64 pos, int32 mode, int64* result)
{
    int64 target = pos;

    if (mode == kIBSeekCur)
        target += (int64) position;
    else if (mode == kIBSeekEnd)
        target += (int64) bytes.size();

    // A negative target is refused and the cursor stays where it was; a target past the end is
    // accepted.
    if (target < 0)
        return kResultFalse;

    position = (size_t) target;

    if (result != nullptr)
        *result = target;

    return kResultTrue;
}

tresult PLUGIN_API MemoryStream::tell (int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;

    *pos = (int64) position;
    return kResultTrue;
}

tresult PLUGIN_API MemoryStream::getStreamSize (int64& size)
{
    size = (int64) bytes.size();
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::setStreamSize (int64 size)
{
    if (size < 0)
        return kInvalidArgument;

    bytes.resize ((size_t) size);
    return kResultOk;
}

//==============================================================================
void ParameterQueue::reset (Vst::ParamID newId)
{
    id = newId;
    // Only the count is reset; old points stay in the array but are unreachable through getPoint.
    numPoints = 0;
}

tresult PLUGIN_API ParameterQueue::queryInterface (const TUID queriedIid, void** obj)
{
    if (sameIid (queriedIid, FUnknown_iid) || sameIid (queriedIid, Vst::IParamValueQueue_iid))
    {
        *obj = static_cast<Vst::IParamValueQueue*> (this);
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API ParameterQueue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    // An empty queue asked for index -1, as lastValueOf does, lands here and gets kResultFalse.
    if (index < 0 || index >= numPoints)
        return kResultFalse;

    sampleOffset = points[(size_t) index].offset;
    value = points[(size_t) index].value;
    return kResultTrue;
}

tresult PLUGIN_API ParameterQueue::addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    // Capacity is the eight-point array; a ninth point is refused and index is left unchanged.
    // Points are stored in call order, not sorted by offset.
    if (numPoints >= (int32) points.size())
        return kResultFalse;

    index = numPoints;
    points[(size_t) numPoints++] = { sampleOffset, value };
    return kResultTrue;
}

//==============================================================================
void ParameterChanges::add (Vst::ParamID id, double normalisedValue, int sampleOffset)
{
    int32 index = 0;

    // When all eight queues are taken, addParameterData returns null and the point is dropped
    // without notice; addPoint's result is ignored too.
    if (auto* queue = addParameterData (id, index))
        queue->addPoint (sampleOffset, normalisedValue, index);
}

double ParameterChanges::lastValueOf (Vst::ParamID id)
{
    for (int32 i = 0; i < numQueues; ++i)
    {
        auto& queue = queues[(size_t) i];
        int32 offset = 0;
        Vst::ParamValue value = 0.0;

        // The first queue with this id answers; a queue with no points fails getPoint, so the loop
        // goes on and ends at -1.0.
        if (queue.getParameterId() == id && queue.getPoint (queue.getPointCount() - 1, offset, value) == kResultTrue)
            return value;
    }

    return -1.0;
}

tresult PLUGIN_API ParameterChanges::queryInterface (const TUID queriedIid, void** obj)
{
    if (sameIid (queriedIid, FUnknown_iid) || sameIid (queriedIid, Vst::IParameterChanges_iid))
    {
        *obj = static_cast<Vst::IParameterChanges*> (this);
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData (int32 index)
{
    return index >= 0 && index < numQueues ? &queues[(size_t) index] : nullptr;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData (const Vst::ParamID& id, int32& index)
{
    // Reusing the queue for an id already present puts repeated add calls into one queue. For
    // example, heat at 0.4 at offset 0 and then another heat point at offset 100 become two points
    // of a single queue.
    for (int32 i = 0; i < numQueues; ++i)
    {
        if (queues[(size_t) i].getParameterId() == id)
        {
            index = i;
            return &queues[(size_t) i];
        }
    }

    if (numQueues >= (int32) queues.size())
        return nullptr;

    index = numQueues;
    // clear only zeroes numQueues, so a reused queue must drop the previous block's id and points
    // here.
    queues[(size_t) numQueues].reset (id);
    return &queues[(size_t) numQueues++];
}

//==============================================================================
AudioBlock::AudioBlock (int inputChannels, int capacity)
    : inputs ((size_t) inputChannels, std::vector<float> ((size_t) capacity))
    , outputs (2, std::vector<float> ((size_t) capacity))
{
    // The pointers are taken after every vector has its final size and nothing resizes them later,
    // so they stay valid for the block's lifetime.
    for (auto& channel : inputs)
        inputPointers.push_back (channel.data());

    for (auto& channel : outputs)
        outputPointers.push_back (channel.data());

    inputBus.numChannels = inputChannels;
    inputBus.channelBuffers32 = inputPointers.data();
    // The output bus is always stereo, whatever the input channel count.
    outputBus.numChannels = 2;
    outputBus.channelBuffers32 = outputPointers.data();

    processData.processMode = Vst::kRealtime;
    processData.symbolicSampleSize = Vst::kSample32;
    processData.numInputs = 1;
    processData.numOutputs = 1;
    processData.inputs = &inputBus;
    processData.outputs = &outputBus;
    processData.inputParameterChanges = &inputChanges;
    processData.outputParameterChanges = &outputChanges;
}

Vst::ProcessData& AudioBlock::data (int numSamples)
{
    processData.numSamples = numSamples;
    // Silence flags are reset on every call, so a flag the plug-in set on the previous block does
    // not carry into this one.
    inputBus.silenceFlags = 0;
    outputBus.silenceFlags = 0;
    return processData;
}

//==============================================================================
PluginInstance::PluginInstance (factorytest::LoadedModule& module)
{
    factory = module.getFactory();

    // Without a factory, every member stays null and isReady reports false.
    if (factory == nullptr)
        return;

    void* object = nullptr;

    if (factory->createInstance (reinterpret_cast<FIDString> (factorytest::componentCid), Vst::IComponent_iid, &object)
        == kResultOk)
        component = static_cast<Vst::IComponent*> (object);

    object = nullptr;

    if (factory->createInstance (reinterpret_cast<FIDString> (factorytest::controllerCid), Vst::IEditController_iid,
                                 &object)
        == kResultOk)
        controller = static_cast<Vst::IEditController*> (object);

    // If either half failed to be created, neither is initialised and processor stays null.
    if (component == nullptr || controller == nullptr)
        return;

    // Both halves are initialised with a null host context.
    component->initialize (nullptr);
    controller->initialize (nullptr);
    processor = queryFrom<Vst::IAudioProcessor> (component, Vst::IAudioProcessor_iid);

    // Hosts connect the two halves so the controller reaches the processor.
    auto* componentPoint = queryFrom<Vst::IConnectionPoint> (component, Vst::IConnectionPoint_iid);
    auto* controllerPoint = queryFrom<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint_iid);

    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        // Each point is connected to the other, one call per direction.
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
    }

    releaseAndClear (componentPoint);
    releaseAndClear (controllerPoint);
}

PluginInstance::~PluginInstance()
{
    // Teardown order: stop processing, disconnect the connection points, release the processor
    // reference, terminate the controller and then the component, and release last.
    stopProcessing();

    auto* componentPoint = queryFrom<Vst::IConnectionPoint> (component, Vst::IConnectionPoint_iid);
    auto* controllerPoint = queryFrom<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint_iid);

    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
    }

    releaseAndClear (componentPoint);
    releaseAndClear (controllerPoint);
    releaseAndClear (processor);

    if (controller != nullptr)
        controller->terminate();

    if (component != nullptr)
        component->terminate();

    releaseAndClear (controller);
    releaseAndClear (component);
    releaseAndClear (factory);
}

tresult PluginInstance::loadState (const Bytes& bytes)
{
    MemoryStream stream (bytes);
    // The component's result is returned; the controller reads the same bytes after the rewind,
    // and its own result is ignored.
    const auto result = component->setState (&stream);
    stream.seek (0, IBStream::kIBSeekSet, nullptr);
    controller->setComponentState (&stream);
    return result;
}

Bytes PluginInstance::saveState()
{
    MemoryStream stream;
    component->getState (&stream);
    return stream.data();
}

double PluginInstance::heat() const
{
    return controller->getParamNormalized (heatId);
}

bool PluginInstance::bypassed() const
{
    return controller->getParamNormalized (bypassId) >= 0.5;
}

tresult PluginInstance::setupProcessing (double sampleRate, int maxBlockSize)
{
    // Fields in ProcessSetup order: process mode, sample size, maximum samples per block, sample
    // rate.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxBlockSize, sampleRate };
    return processor->setupProcessing (setup);
}

bool PluginInstance::startProcessing (double sampleRate, int maxBlockSize, int inputChannels)
{
    // Any count other than 1 is negotiated as stereo.
    Vst::SpeakerArrangement input = inputChannels == 1 ? Vst::SpeakerArr::kMono : Vst::SpeakerArr::kStereo;
    Vst::SpeakerArrangement output = Vst::SpeakerArr::kStereo;

    if (processor->setBusArrangements (&input, 1, &output, 1) != kResultTrue)
        return false;

    if (setupProcessing (sampleRate, maxBlockSize) != kResultTrue)
        return false;

    return activate();
}

bool PluginInstance::activate()
{
    // The results of activateBus are ignored.
    component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);

    if (component->setActive (true) != kResultOk)
        return false;

    // The flag is set before setProcessing's result is known, so a failed start is still undone by
    // stopProcessing.
    processing = true;
    return processor->setProcessing (true) == kResultTrue;
}

void PluginInstance::stopProcessing()
{
    if (! processing)
        return;

    // This reverses activate: processing is stopped before the component is deactivated.
    processor->setProcessing (false);
    component->setActive (false);
    processing = false;
}
} // namespace brasko::moduletest
