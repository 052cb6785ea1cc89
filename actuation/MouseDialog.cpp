#include "MouseDialog.h"

MouseDialog::MouseDialog(Platform& platform) : platform(platform) {}
