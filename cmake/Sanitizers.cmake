# GRAVELIN_SANITIZE=address (ASan + UBSan) or thread (TSan) instruments the whole build.
# UBSan stays recoverable so that runtime suppressions of the framework's own
# findings apply; UBSAN_OPTIONS=halt_on_error=1 makes any other report fatal.
set(GRAVELIN_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")
if(GRAVELIN_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(GRAVELIN_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT GRAVELIN_SANITIZE STREQUAL "")
    message(FATAL_ERROR "GRAVELIN_SANITIZE must be empty, address or thread")
endif()
