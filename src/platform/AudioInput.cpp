#include "platform/AudioInput.h"

#include "platform/LogCategories.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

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
    // Beside the program when installed or run from the build; the build folder's copy for the tests.
    const QStringList folders{QCoreApplication::applicationDirPath(), QStringLiteral(BOARDLYN_AUDIO_MODULE_DIR)};
    QString errors;
    for (const QString& folder : folders) {
        QLibrary module(QDir(folder).filePath(QStringLiteral("boardlyn-audio")));
        if (auto make = reinterpret_cast<MakeInput>(module.resolve("boardlynMakeAudioInput")))
            return make; // the module stays loaded for the rest of the run
        errors += module.errorString() + u'\n';
    }
    qCWarning(lcCapture).noquote() << "microphone module not loaded:" << errors.trimmed();
    return nullptr;
}
} // namespace

std::unique_ptr<AudioInput> makeSystemAudioInput()
{
    static const MakeInput make = loadModule();
    if (!make)
        return std::make_unique<MissingAudioInput>();
    return std::unique_ptr<AudioInput>(make());
}
