// The reference for the start-up benchmark: the least a windowed game must do before its first
// frame shows. It opens the same kind of window as the game (GLFW, an OpenGL ES 2 context, the
// same size), clears it, swaps once, says so and quits. Exit status 1 when no window opens.
#include <GLES2/gl2.h>
#include <GLFW/glfw3.h>

#include <cstdio>

int main() {
    if (!glfwInit()) return 1;
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    GLFWwindow* window = glfwCreateWindow(1280, 720, "bare", nullptr, nullptr);
    if (!window) {
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glClearColor(0.2f, 0.3f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glfwSwapBuffers(window);
    // What the start-up benchmark waits for, as the game says it.
    std::fputs("first frame drawn\n", stderr);
    std::fflush(stderr);
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
