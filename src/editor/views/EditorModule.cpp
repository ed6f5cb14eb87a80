// The entry point of the editor module, which the program loads on its first editor page.
#include "editor/views/WebEditorEngine.h"

extern "C" EditorEngine* boardlynMakeEditorEngine(PendingDocuments* pending)
{
    prepareEditorEngine(); // before the engine starts with the first profile
    return new WebEditorEngine(QStringLiteral(":/editor"), pending);
}
