# Our code exports nothing by default: a plug-in shares its host's process with
# other plug-ins, and a symbol it exported could bind to another's code or data.
# The format wrappers mark their own entry points as exported.
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
