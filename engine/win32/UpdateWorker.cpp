#include "engine/win32/UpdateWorker.h"

#include "engine/UpdateMessages.h"
#include "engine/UpdateWorkerRun.h"
#include "engine/win32/DialogWorkerWindow.h"
#include "engine/win32/SystemBackupFiles.h"
#include "engine/win32/SystemDecisionHost.h"
#include "engine/win32/SystemInstall.h"
#include "engine/win32/SystemWorkerMachine.h"

namespace {

struct WorkerContext {
    std::shared_ptr<UpdateJob> job;
    HWND dialog;
    HWND statusControl;
    HWND progressControl;
    std::shared_ptr<UpdateSession> session;
};

void Run(WorkerContext& context)
{
    SystemWorkerMachine machine(context.session.get(), context.dialog);
    DialogWorkerWindow window(context.dialog, context.statusControl, context.progressControl);
    SystemInstall install(VerifyCopiedProgramsSetting());
    SystemBackupFiles backups;
    SystemDecisionHost host;
    RunUpdateWorker(*context.job, WorkerServices{machine, window, install, backups, host});
}

}  // namespace

bool StartUpdateWorker(std::shared_ptr<UpdateJob> job, HWND dialog, HWND statusControl, HWND progressControl,
                       std::shared_ptr<UpdateSession> session)
{
    if (!job) return false;
    auto context = std::make_unique<WorkerContext>(
        WorkerContext{std::move(job), dialog, statusControl, progressControl, std::move(session)});
    DWORD threadId = 0;
    ScopedKernelHandle thread(::CreateThread(nullptr, 0, UpdateWorker, context.get(), 0, &threadId));
    if (!thread) return false;
    // The thread owns it now; nothing waits for the thread, so its handle goes.
    context.release();
    return true;
}

DWORD WINAPI UpdateWorker(LPVOID parameter)
{
    // The last references to the job and the session may be these: then
    // they end here, on this thread, after everything else.
    std::unique_ptr<WorkerContext> context(static_cast<WorkerContext*>(parameter));
    try {
        Run(*context);
    } catch (...) {
        // The post is the run's last act, so it has not happened yet.
        context->job->state.m_bFailed = TRUE;
        ::PostMessageA(context->dialog, UM_UPDATE_FINISHED, 0, 0);
    }
    return 0;
}
