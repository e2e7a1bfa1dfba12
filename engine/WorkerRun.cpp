/*
 * Shows a formatted status line through the worker's window and asks for a repaint.
 */
#include "engine/WorkerRun.h"

void ShowStatus(WorkerRun& worker, const char* format, const CString& fileName)
{
    CString text;
    text.Format(format, fileName.GetString());
    worker.services.window.SetStatusText(text);
    worker.services.window.Invalidate();
}
