// For the crash tests only: QUILLARIO_PUBLISH_STOP_AFTER=N ends the process
// at once after the Nth step of a publish that reached the disk, as a crash
// there would, with exit code kStoppedExitCode.
#pragma once

constexpr int kStoppedExitCode = 75;

// Called after each step of the site's writing.
void StepDone();
