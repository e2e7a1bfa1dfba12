// The worker's own texts: the status line while it runs and the failures it
// reports, the install steps' among them.
#pragma once

// The placeholder receives the entry's FILENAME.
inline constexpr char kDownloadingStatus[] = "다운로드 중입니다. [%s]";
inline constexpr char kInstallingStatus[] = "설치중입니다. [%s]";

inline constexpr char kFolderCreationFailed[] =
    "업데이트를 위한 디렉토리 생성에 실패하였습니다. 업데이트를 종료합니다.";
inline constexpr char kDownloadFailed[] = "다운로드가 실패하였습니다.";
inline constexpr char kDownloadIncorrect[] = "다운로드가 올바르게 되지 않았습니다.";
inline constexpr char kReplaceFailed[] = "파일을 교체할 수 없습니다. 업데이트를 중단합니다.";
inline constexpr char kInstallFailed[] = "설치를 수행할 수 없습니다.\n파일이 잘못되었거나, 시스템 이상입니다.";
