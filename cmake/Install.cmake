include(CMakePackageConfigHelpers)

install(TARGETS vq_platform vqcg_impl EXPORT vqcg_impl LIBRARY DESTINATION lib)
install(TARGETS vqcg)
install(DIRECTORY src/export/include/ DESTINATION include)
install(DIRECTORY platform/ DESTINATION include/vq_platform PATTERN "*.cpp" EXCLUDE)

write_basic_package_version_file(vqcg_implConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(EXPORT vqcg_impl NAMESPACE vqcg:: FILE vqcg_implTargets.cmake DESTINATION lib/cmake/vqcg_impl)
install(FILES cmake/vqcg_implConfig.cmake ${PROJECT_BINARY_DIR}/vqcg_implConfigVersion.cmake
        DESTINATION lib/cmake/vqcg_impl)
