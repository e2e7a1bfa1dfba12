// Resource ids shared by the program's code and its resource script.
#pragma once

#define IDD_QUILLARIOUPDATE_DIALOG 102
#define IDP_SOCKETS_INIT_FAILED 103
#define IDR_MAINFRAME 128
#define IDC_PROGRESS 1000
#define IDC_STATUS 1001
