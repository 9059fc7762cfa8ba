#pragma once

namespace dados {

// How an edit box treats typed letters.
enum class CharCase { Normal, Upper, Lower };

} // namespace dados
