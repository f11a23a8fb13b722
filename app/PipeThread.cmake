find_package(Threads REQUIRED)

add_library(mkb_pipe STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/PipeThread.cpp ${CMAKE_CURRENT_SOURCE_DIR}/PipeThread.h
    ${CMAKE_CURRENT_SOURCE_DIR}/PipeThreadChannel.cpp ${CMAKE_CURRENT_SOURCE_DIR}/PipeThreadChannel.h
    ${CMAKE_CURRENT_SOURCE_DIR}/PipeThreadMessage.cpp ${CMAKE_CURRENT_SOURCE_DIR}/PipeThreadMessage.h
    ${CMAKE_CURRENT_SOURCE_DIR}/PipeThreadGuard.cpp ${CMAKE_CURRENT_SOURCE_DIR}/PipeThreadGuard.h)
target_include_directories(mkb_pipe PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(mkb_pipe PUBLIC Qt6::Core Threads::Threads)
