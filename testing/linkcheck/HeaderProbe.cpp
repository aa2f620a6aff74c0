// Never built: the probe targets exist for the include folders their links give them (cmake/CheckWriterHeaders.cmake).
