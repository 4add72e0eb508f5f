#pragma once

// The bare counterparts of the receivables titles query, in the suite's Oracle dialect, with the
// parameters :DATA_BASE, :DATA_INICIAL and :DATA_FINAL; the report's key list 5 (origins) and the
// session's permitted companies must be filled, as a preparation of the titles query does.

// The branches of the titles query with their sources and plain conditions, selected by due date.
extern const char* const kConsultaCrua;

// The settlement branches, selected by settlement date in the period.
extern const char* const kLiquidacoesCruas;
