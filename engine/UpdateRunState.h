// The state one update run shares between the application, the start-up
// checks, the decision, the worker thread and the dialog's handlers. The
// dialog derives from it; its window-bound members (icon, controls) follow
// these in the dialog itself.
//
// No lock guards it: members set before the worker starts are only read
// afterwards; only the worker appends to the two lists while it runs; the
// worker writes m_strError, m_bFailed and m_bRestartNeeded before it posts
// UM_UPDATE_FINISHED, and the dialog reads them only when that arrives.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/Bool.h"
#include "framework/Lists.h"
#include "framework/Text.h"
#include "xml/XML.h"

// One downloaded file waiting to be installed.
struct UpdateEntry {
    CString fileName;     // the entry's FILENAME
    CString destPath;     // installed place: program folder and FILENAME
    CString sourcePath;   // the download; UNCOMPRESS points it at the unpacked file
    CStringList actions;  // install steps in capitals, in document order
};

// The list owns its records: removing them deletes them.
using UpdateEntryList = CList<std::unique_ptr<UpdateEntry>>;

struct UpdateRunState {
    CString m_strProduct;              // command-line argument 1, upper-cased by the start-up checks
    CString m_strProgram;              // command-line argument 2: opened after the dialog closes
    BOOL m_bRestartWindows = FALSE;    // the user agreed to restart Windows
    CXML m_xmlAnswer;                  // the parsed update-check answer
    int m_nStepCount = 0;              // progress steps: entries of out-of-date components
    CStringList m_listFilesToDelete;   // deleted in order when the dialog closes
    UpdateEntryList m_listEntries;     // appended by the worker, one per download
    BOOL m_bRestartNeeded = TRUE;      // counts only where the worker ends without writing it
    BOOL m_bFailed = FALSE;
    CString m_strError;                // the last failure's text
    std::uint32_t m_dwDownloadSize = 0;  // announced size of the current download, 0 when unknown
    std::uintptr_t m_nStartTimer = 0;  // the armed start timer's id, 0 when none
    CString m_strEntryFilter;          // when set, the worker handles only components whose name contains it
    BOOL m_bSelfUpdate = FALSE;        // the updater itself is to be updated
    BOOL m_bRelaunched = FALSE;        // started again by its own update batch
    CString m_strAppDir;               // the program's folder, no trailing backslash
    CString m_strAppPath;              // the program's full path
    CString m_strPlatform;             // "X86" or "X64": names the manifest's platform element
};
