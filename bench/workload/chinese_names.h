#pragma once

#include "name_pool.h"
#include "random.h"

#include <string>

namespace workload {

// Names as Chinese users give them: words of everyday work and life, often with a year, a date,
// a number or a Latin word beside them, and characters with more than one reading (银行 and
// 行程, 重要 and 重庆, 音乐 and 快乐, 长城 and 成长) as common as they are in real names.
std::string MakeChineseFileName(Kind kind, Random& random);
std::string MakeChineseFolderName(Kind kind, Random& random);

// Whether a folder of this kind holds names users chose (documents, photos, music...), which
// the Chinese tree names in Chinese; system and package folders keep their own names.
bool HoldsUserNames(Kind kind);

} // namespace workload
