#include "app/start/start_up.h"

#include "app/program_objects.h"
#include "app/start/end_program.h"
#include "app/start/single_instance.h"
#include "app/start/startup_marks.h"
#include "app/start/system_libraries.h"
#include "ui/failure_barrier.h"
#include "ui/message_loop.h"
#include "ui/module.h"
#include "ui/skin.h"

namespace zandrel::app {

int RunProgram(void (*buildWindow)(), bool (*launching)()) {
    MarkStartupStep("process");
    // Before anything else, and before any file is read: a start while Zandrel already runs
    // brings that window to the front and ends.
    if (HandOverToRunningInstance()) {
        return 0;
    }
    MarkStartupStep("handover");
    LoadLibrariesFromSystemFolderOnly();
    ui::SetFailureRoutine(EndAfterUnexpectedFailure);

    ConstructProgramObjects();
    RegisterTeardown(DestroyProgramObjects);

    ui::StartModule();
    ui::Initialise({.defaultFontName = "微软雅黑",
                    .defaultFontSize = 12.0F,
                    .textRenderingHint = 5});  // ClearType, fitted to the pixel grid
    MarkStartupStep("module");

    MainWindow->Create({.owner = nullptr, .caption = "ZandrelV1.1", .width = 266, .height = 318});
    // A launch may end the program once Steam has started: meanwhile a later start waits.
    AnswerLaterStarts(*MainWindow, launching);

    MainSkin->Attach(*MainWindow,
                     {.background = ui::MakeArgb(0xECECEC, 255),
                      .titleBarParts = ui::kTitleIcon | ui::kTitleCaption | ui::kTitleCloseButton,
                      .opacity = 255,
                      .dragByBackground = true});
    MarkStartupStep("window");

    buildWindow();
    MainSkin->SetCloseOnEsc(true);
    MarkStartupStep("build");
    MainSkin->Show(1);
    MarkStartupStep("show");
    WriteStartupMarks();

    ui::RunMessageLoop(MainWindow->Handle());
    EndProgram(0);
}

}  // namespace zandrel::app
