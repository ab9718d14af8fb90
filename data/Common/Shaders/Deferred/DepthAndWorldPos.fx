// DepthAndWorldPos: world position in rgb and the projected depth in alpha, for shaders that have
// no depth technique of their own.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4x4 World : WORLD;
struct VSOut { float4 Pos : POSITION; float3 WorldPos : TEXCOORD0; float2 Depth : TEXCOORD1; };
VSOut VS(float3 pos : POSITION) {
  VSOut o;
  o.Pos = mul(float4(pos, 1), WorldViewProj);
  o.WorldPos = mul(float4(pos, 1), World).xyz;
  o.Depth = o.Pos.zw;
  return o;
}
float4 PS(float3 p : TEXCOORD0, float2 depth : TEXCOORD1) : COLOR0 { return float4(p, depth.x / depth.y); }
technique DepthAndWorldPosWrite { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = CCW; AlphaBlendEnable = false; ZEnable = true; ZWriteEnable = true; ZFunc = LessEqual; } }
