# The image-upload sequence against a bare JPEG encode and multipart post.
add_executable(bench_upload ${CMAKE_CURRENT_LIST_DIR}/upload_bench.cpp)
target_link_libraries(bench_upload PRIVATE taskapp_core testserver_lib)
