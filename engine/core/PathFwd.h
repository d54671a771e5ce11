#pragma once
// std::filesystem::path declared without the whole of <filesystem> (about 9,000 lines with the
// locale and stream code its path formatting needs): enough for headers that take or return paths
// in declarations. The files that build or use paths include <filesystem> themselves. A standard
// library without such a forward header gets the full one.
#if __has_include(<bits/fs_fwd.h>)
#include <bits/fs_fwd.h>
#else
#include <filesystem>
#endif
