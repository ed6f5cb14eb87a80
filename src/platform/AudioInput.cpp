/*
 * Takes the microphone engine from a module loaded at run time and wraps what it makes, or a
 * substitute that refuses to start when the module has no entry.
 */
#include "platform/AudioInput.h"

#include "platform/LogCategories.h"
#include "platform/ProgramModules.h"


int AudioInput::bytesPerSample(SampleType type)
{
    switch (type) {
    case SampleType::UInt8:
        return 1;
    case SampleType::Int16:
        return 2;
    case SampleType::Int32:
    case SampleType::Float32:
        return 4;
    }
    return 2;
}

namespace {
using MakeInput = AudioInput* (*)();

class MissingAudioInput final : public AudioInput {
public:
    Format format() const override { return {}; }
    void start(Sink) override { throw AudioInputError(QStringLiteral("The microphone isn't available right now.")); }
    void stop() override {}
};

MakeInput loadModule()
{
    const ProgramModules::Found found =
        ProgramModules::resolve(ProgramModules::folders(), QStringLiteral("boardlyn-audio"), "boardlynMakeAudioInput");
    if (!found.entry)
        qCWarning(lcCapture).noquote() << "microphone module not loaded:" << found.errors;
    // The entry is untyped here, so the module's function must match MakeInput exactly and return
    // an object the caller owns.
    return reinterpret_cast<MakeInput>(found.entry);
}
} // namespace

std::unique_ptr<AudioInput> makeSystemAudioInput()
{
    // Resolved once per process: a failed load is remembered too, and later calls don't try again.
    static const MakeInput make = loadModule();
    if (!make)
        return std::make_unique<MissingAudioInput>();
    return std::unique_ptr<AudioInput>(make());
}
