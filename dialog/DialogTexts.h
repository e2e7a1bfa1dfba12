// Every text the dialog shows the user, with the titles of its message boxes.
#pragma once

namespace dialog_texts {

// Start-up messages.
inline constexpr char kNoExcel[] =
    "마이크로소프트 엑셀 프로그램을 찾을 수 없습니다.\n엑셀 관련 기능은 사용할 수 없습니다.";
inline constexpr char kProgram64Excel32[] =
    "설치된 퀼라리오 프로그램은 64비트 버전이지만 엑셀은 32비트입니다.\n현재 설치된 퀼라리오플러스를 제거하신 후\n"
    "퀼라리오 홈페이지에서 퀼라리오플러스 32비트 버전을 다운받으신 후, 설치해 주시기 바랍니다.";
inline constexpr char kProgram32Excel64[] =
    "설치된 퀼라리오 프로그램은 32비트 버전이지만 엑셀은 64비트입니다.\n현재 설치된 퀼라리오플러스를 제거하신 후\n"
    "퀼라리오 홈페이지에서 퀼라리오플러스 64비트 버전을 다운받으신 후, 설치해 주시기 바랍니다.";
inline constexpr char kNoConnection[] = "지금은 업데이트를 수행할 수 없습니다.\n업데이트 서버에 접속할 수 없습니다.";
inline constexpr char kCompleted[] = "업데이트가 완료되었습니다.\n\n퀼라리오를 이용해 주셔서 감사합니다.";
inline constexpr char kNothingToUpdate[] = "업데이트할 내용이 없습니다.";
inline constexpr char kExcelRunning[] =
    "엑셀 프로그램이 지금 실행 중입니다.\n엑셀 프로그램이 실행 중일 때 업데이트를 수행하면, 업데이트 후에 시스템을 "
    "반드시 재시작해야 합니다.\n지금 엑셀 프로그램을 종료하신 다음, '확인' 버튼을 눌러주세요.";

// Closing messages of a run.
inline constexpr char kFailedFormat[] =
    "%s\n\n업데이트 오류가 반복해서 발생하면, 퀼라리오 홈페이지에서 설치용 버전을 다운받아서 설치하시기 바랍니다.";
inline constexpr char kRestartQuestion[] =
    "업데이트를 완료하기 위하여 지금 시스템을 다시 시작해야 합니다.\n\n지금 다시 시작하시겠습니까?";
inline constexpr char kRestartDeclined[] =
    "업데이트를 마칩니다.\n시스템을 재시작하면 업데이트가 완료됩니다.\n\n퀼라리오를 이용해 주셔서 감사합니다.";
inline constexpr char kFinishCaption[] = "마침";

// Titles.
inline constexpr char kTitleError[] = "오류";
inline constexpr char kTitleConnection[] = "접속 오류";
inline constexpr char kTitleDone[] = "완료";
inline constexpr char kTitleNothing[] = "업데이트마침";
inline constexpr char kTitleExcel[] = "엑셀 확인";
inline constexpr char kTitleRestart[] = "다시 시작";

}  // namespace dialog_texts
