#pragma once

#include "i18n/LangTranslator.h"

// The translation table of the receivables report window (siLang_F_RTituloReceberAberto): the
// ageing summary's check box, the caption of its band limits and their hint. The panel's other
// controls keep their designed texts in every language.
const i18n::TranslationTable& TraducoesRelatorio();
